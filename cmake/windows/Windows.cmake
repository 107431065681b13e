# The cross-built Windows program: tests run under Wine through an emulator wrapper that finds the DLLs.
set(MYALBATROS_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine's 64-bit loader")
set(MYALBATROS_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The tests' private Wine prefix")

# The mingw-w64 runtime's DLLs (POSIX thread model) beside the dependencies' DLLs.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE MYALBATROS_MINGW_LIBSTDCXX OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(MYALBATROS_MINGW_GCC_DIR ${MYALBATROS_MINGW_LIBSTDCXX} DIRECTORY)
set(MYALBATROS_DLL_DIRS ${MYALBATROS_MINGW_GCC_DIR} /usr/x86_64-w64-mingw32/lib)
foreach(prefix ${MYALBATROS_WINDOWS_PREFIXES})
    if(IS_DIRECTORY ${prefix}/bin)
        list(APPEND MYALBATROS_DLL_DIRS ${prefix}/bin)
    endif()
endforeach()

# Wine maps the Linux root to drive Z:.
function(kestrel_wine_path out path)
    string(REPLACE "/" "\\" native "${path}")
    set(${out} "Z:${native}" PARENT_SCOPE)
endfunction()
set(wine_dirs)
foreach(dir ${MYALBATROS_DLL_DIRS})
    kestrel_wine_path(native ${dir})
    list(APPEND wine_dirs ${native})
endforeach()
list(JOIN wine_dirs ";" MYALBATROS_WINEPATH)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
