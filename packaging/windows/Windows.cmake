# The Windows program folder (cmake --install), its installer (NSIS) and the same folder as a zip for
# portable use: cmake --build <dir> --target windows_package.
set(MYALBATROS_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MYALBATROS_PACKAGE_STAGE ${CMAKE_BINARY_DIR}/package/MyAlbatros)
set(MYALBATROS_SETUP ${CMAKE_BINARY_DIR}/MyAlbatros-${PROJECT_VERSION}-setup.exe)
set(MYALBATROS_PORTABLE_ZIP ${CMAKE_BINARY_DIR}/MyAlbatros-${PROJECT_VERSION}-portable.zip)

# The program's icon, drawn from the one SVG drawing at the sizes Windows asks for, in its resources.
find_program(MYALBATROS_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(MYALBATROS_ICOTOOL icotool REQUIRED)
set(MYALBATROS_APP_SVG ${PROJECT_SOURCE_DIR}/app/resources/icons/app.svg)
set(MYALBATROS_APP_ICO ${CMAKE_BINARY_DIR}/packaging/app.ico)
set(ico_pngs)
set(ico_commands)
foreach(size 16 24 32 48 64 256)
    set(png ${CMAKE_BINARY_DIR}/packaging/app-${size}.png)
    list(APPEND ico_pngs ${png})
    list(APPEND ico_commands COMMAND ${MYALBATROS_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${MYALBATROS_APP_SVG})
endforeach()
add_custom_command(OUTPUT ${MYALBATROS_APP_ICO}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    ${ico_commands}
    COMMAND ${MYALBATROS_ICOTOOL} -c -o ${MYALBATROS_APP_ICO} ${ico_pngs}
    DEPENDS ${MYALBATROS_APP_SVG}
    VERBATIM)
set(MYALBATROS_MANIFEST ${MYALBATROS_WINDOWS_PACKAGING_DIR}/MyAlbatros.manifest)
configure_file(${MYALBATROS_WINDOWS_PACKAGING_DIR}/manifest.rc.in ${CMAKE_BINARY_DIR}/packaging/manifest.rc @ONLY)
configure_file(${MYALBATROS_WINDOWS_PACKAGING_DIR}/myalbatros.rc.in ${CMAKE_BINARY_DIR}/packaging/myalbatros.rc @ONLY)
add_custom_target(myalbatros_icon DEPENDS ${MYALBATROS_APP_ICO})
add_dependencies(myalbatros myalbatros_icon)
target_sources(myalbatros PRIVATE ${CMAKE_BINARY_DIR}/packaging/myalbatros.rc)
target_sources(myalbatros-cli PRIVATE ${CMAKE_BINARY_DIR}/packaging/manifest.rc)
# A window program: no console window opens beside it.
set_target_properties(myalbatros PROPERTIES WIN32_EXECUTABLE ON)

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
    include(${MYALBATROS_WINDOWS_PACKAGING_DIR}/GatherDlls.cmake)
    kestrel_gather_dlls(OBJDUMP ${CMAKE_OBJDUMP} DESTINATION \${CMAKE_INSTALL_PREFIX}
        DIRECTORIES ${MYALBATROS_DLL_DIRS}
        FILES \${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:myalbatros>
              \${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:myalbatros-cli> ${plugin_files})
")

find_program(MYALBATROS_MAKENSIS makensis)
add_custom_target(windows_package
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${MYALBATROS_PACKAGE_STAGE}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${MYALBATROS_PACKAGE_STAGE} -DOUT=${CMAKE_BINARY_DIR}/package
            -P ${MYALBATROS_WINDOWS_PACKAGING_DIR}/NsisFileLists.cmake
    COMMAND ${MYALBATROS_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DSTAGE=${MYALBATROS_PACKAGE_STAGE} -DLISTS=${CMAKE_BINARY_DIR}/package
            -DOUTFILE=${MYALBATROS_SETUP} -DICON=${MYALBATROS_APP_ICO}
            ${MYALBATROS_WINDOWS_PACKAGING_DIR}/MyAlbatros.nsi
    COMMAND ${CMAKE_COMMAND} -E rm -f ${MYALBATROS_PORTABLE_ZIP}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/package
            ${CMAKE_COMMAND} -E tar cf ${MYALBATROS_PORTABLE_ZIP} --format=zip MyAlbatros
    DEPENDS myalbatros myalbatros-cli myalbatros_sample_data
    COMMENT "Windows-Installationsprogramm und portables Archiv"
    VERBATIM)
