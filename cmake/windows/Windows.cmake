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

# Wine makes a German Windows of the Unix locale de_DE.UTF-8 and names the Unix files in its character
# set. Without the locale on the machine the C library falls back to ASCII, and every file name with
# an umlaut is "not found"; the build then compiles the locale for Wine alone (glibc's LOCPATH).
set(MYALBATROS_WINE_LOCPATH "")
execute_process(COMMAND locale -a OUTPUT_VARIABLE machine_locales ERROR_QUIET)
if(NOT machine_locales MATCHES "de_DE\\.(utf8|UTF-8)")
    set(MYALBATROS_WINE_LOCPATH ${CMAKE_BINARY_DIR}/locale)
    if(NOT EXISTS ${MYALBATROS_WINE_LOCPATH}/de_DE.UTF-8/LC_CTYPE)
        file(MAKE_DIRECTORY ${MYALBATROS_WINE_LOCPATH})
        execute_process(COMMAND localedef -c -i de_DE -f UTF-8 ${MYALBATROS_WINE_LOCPATH}/de_DE.UTF-8
                        RESULT_VARIABLE localedef_result OUTPUT_QUIET ERROR_QUIET)
        if(NOT EXISTS ${MYALBATROS_WINE_LOCPATH}/de_DE.UTF-8/LC_CTYPE)
            message(WARNING "localedef could not make de_DE.UTF-8: file names with umlauts fail under Wine")
        endif()
    endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
