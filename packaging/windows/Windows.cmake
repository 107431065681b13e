# The Windows program folder (cmake --install), its installer (NSIS) and the same folder as a zip for
# portable use: cmake --build <dir> --target windows_package.
set(MYALBATROS_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MYALBATROS_PACKAGE_STAGE ${CMAKE_BINARY_DIR}/package/MyAlbatros)
set(MYALBATROS_SETUP ${CMAKE_BINARY_DIR}/MyAlbatros-${PROJECT_VERSION}-setup.exe)
set(MYALBATROS_PORTABLE_ZIP ${CMAKE_BINARY_DIR}/MyAlbatros-${PROJECT_VERSION}-portable.zip)

# Everything lies in the program folder: the programs find their settings, Qt's plugins and texts
# (qt.conf) and the dictionary beside themselves, so the zip runs from any folder.
install(TARGETS myalbatros myalbatros-cli RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/data/MyAlbatros.conf ${MYALBATROS_WINDOWS_PACKAGING_DIR}/qt.conf
        DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/data/Beispiel.qvb7 DESTINATION Beispiele)
install(FILES /usr/share/hunspell/de_DE_frami.dic /usr/share/hunspell/de_DE_frami.aff
        DESTINATION dictionaries)
install(FILES /usr/share/qt6/translations/qtbase_de.qm DESTINATION translations)

# What windeployqt would gather: the plugins the program loads at run time, then every DLL the
# programs and plugins import, found in the Qt, dependency and mingw-w64 runtime folders.
set(MYALBATROS_QT_PLUGINS
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin)
set(plugin_files)
while(MYALBATROS_QT_PLUGINS)
    list(POP_FRONT MYALBATROS_QT_PLUGINS folder plugin)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION plugins/${folder})
    list(APPEND plugin_files "\${CMAKE_INSTALL_PREFIX}/plugins/${folder}/$<TARGET_FILE_NAME:${plugin}>")
endwhile()
install(CODE "
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM windows+pe)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL objdump)
    set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND ${CMAKE_OBJDUMP})
    file(GET_RUNTIME_DEPENDENCIES
        EXECUTABLES \${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:myalbatros>
                    \${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:myalbatros-cli>
        MODULES ${plugin_files}
        DIRECTORIES ${MYALBATROS_DLL_DIRS}
        PRE_EXCLUDE_REGEXES [[^api-ms-]] [[^ext-ms-]]
        RESOLVED_DEPENDENCIES_VAR dlls
        UNRESOLVED_DEPENDENCIES_VAR system_dlls)
    file(INSTALL \${dlls} DESTINATION \${CMAKE_INSTALL_PREFIX} FOLLOW_SYMLINK_CHAIN)
")

find_program(MYALBATROS_MAKENSIS makensis)
add_custom_target(windows_package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${MYALBATROS_PACKAGE_STAGE}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${MYALBATROS_PACKAGE_STAGE} -DOUT=${CMAKE_BINARY_DIR}/package
            -P ${MYALBATROS_WINDOWS_PACKAGING_DIR}/NsisFileLists.cmake
    COMMAND ${MYALBATROS_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DSTAGE=${MYALBATROS_PACKAGE_STAGE} -DLISTS=${CMAKE_BINARY_DIR}/package
            -DOUTFILE=${MYALBATROS_SETUP} ${MYALBATROS_WINDOWS_PACKAGING_DIR}/MyAlbatros.nsi
    COMMAND ${CMAKE_COMMAND} -E rm -f ${MYALBATROS_PORTABLE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
            ${CMAKE_COMMAND} -E tar cf ${MYALBATROS_PORTABLE_ZIP} --format=zip MyAlbatros
    DEPENDS myalbatros myalbatros-cli myalbatros_sample_data
    COMMENT "Windows-Installationsprogramm und portables Archiv"
    VERBATIM)
