# Installation (cmake --install), desktop integration and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(MYALBATROS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MYALBATROS_APP_ICON ${PROJECT_SOURCE_DIR}/app/resources/icons/app.svg)
set(MYALBATROS_ICON_SIZES 16 22 24 32 48 64 128 256)
set(MYALBATROS_HICOLOR_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# Named after the package, not the project.
set(MYALBATROS_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/myalbatros)

# The programs, and the installation's settings where the installed programs look for them, whatever
# the installation prefix (a local build has them beside its programs instead).
if(TARGET myalbatros)
    install(TARGETS myalbatros RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS myalbatros-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(MYALBATROS_CONFIG_DIR /etc/myalbatros)
install(FILES ${PROJECT_SOURCE_DIR}/data/MyAlbatros.conf DESTINATION ${MYALBATROS_CONFIG_DIR})

install(FILES ${MYALBATROS_PACKAGING_DIR}/myalbatros.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${MYALBATROS_PACKAGING_DIR}/myalbatros.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${MYALBATROS_APP_ICON} DESTINATION ${MYALBATROS_HICOLOR_DIR}/scalable/apps RENAME myalbatros.svg)
install(FILES ${CMAKE_BINARY_DIR}/data/Beispiel.qvb7 DESTINATION ${CMAKE_INSTALL_DATADIR}/myalbatros)
install(FILES ${MYALBATROS_PACKAGING_DIR}/de.myalbatros.MyAlbatros.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${MYALBATROS_PACKAGING_DIR}/completion/myalbatros-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${MYALBATROS_PACKAGING_DIR}/debian/copyright DESTINATION ${MYALBATROS_DOC_DIR})

# The manual pages (with the version filled in) and the changelog, compressed as Debian wants them
# (gzip -9, no name or time stamp inside, so the package is the same whenever it is built).
find_program(MYALBATROS_GZIP gzip REQUIRED)
set(gzip_outputs)
function(myalbatros_gzip source destination)
    get_filename_component(name ${source} NAME)
    set(copy ${CMAKE_BINARY_DIR}/packaging/gz/${name})
    configure_file(${source} ${copy} @ONLY)
    add_custom_command(OUTPUT ${copy}.gz
        COMMAND ${MYALBATROS_GZIP} -9nkf ${copy}
        DEPENDS ${copy}
        VERBATIM)
    install(FILES ${copy}.gz DESTINATION ${destination})
    set(gzip_outputs ${gzip_outputs} ${copy}.gz PARENT_SCOPE)
endfunction()
foreach(page myalbatros.1 myalbatros-cli.1)
    myalbatros_gzip(${MYALBATROS_PACKAGING_DIR}/man/${page} ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
myalbatros_gzip(${MYALBATROS_PACKAGING_DIR}/debian/changelog ${MYALBATROS_DOC_DIR})
add_custom_target(myalbatros_compressed_docs ALL DEPENDS ${gzip_outputs})

# Fixed-size program icons for menus and panels that take no SVG, rendered from the one drawing.
find_program(MYALBATROS_RSVG_CONVERT rsvg-convert)
set(MYALBATROS_PNG_ICONS OFF)
if(MYALBATROS_RSVG_CONVERT)
    set(MYALBATROS_PNG_ICONS ON)
    set(icon_outputs)
    foreach(size ${MYALBATROS_ICON_SIZES})
        set(png ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}/myalbatros.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/icons/${size}x${size}
            COMMAND ${MYALBATROS_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${MYALBATROS_APP_ICON}
            DEPENDS ${MYALBATROS_APP_ICON}
            VERBATIM)
        list(APPEND icon_outputs ${png})
        install(FILES ${png} DESTINATION ${MYALBATROS_HICOLOR_DIR}/${size}x${size}/apps)
    endforeach()
    add_custom_target(myalbatros_png_icons ALL DEPENDS ${icon_outputs})
else()
    message(STATUS "rsvg-convert not found: only the scalable program icon is installed")
endif()

# Installs into a temporary folder and checks the installed layout, the desktop entry and the MIME types.
add_test(NAME packaging_install
    COMMAND ${MYALBATROS_PACKAGING_DIR}/check-install ${CMAKE_BINARY_DIR}
            $<IF:$<TARGET_EXISTS:myalbatros>,ON,OFF>
            ${MYALBATROS_PNG_ICONS} ${MYALBATROS_ICON_SIZES})
set_tests_properties(packaging_install PROPERTIES ENVIRONMENT "CMAKE=${CMAKE_COMMAND};VERSION=${PROJECT_VERSION}")
add_test(NAME packaging_completion
    COMMAND ${MYALBATROS_PACKAGING_DIR}/check-completion ${MYALBATROS_PACKAGING_DIR}/completion/myalbatros-cli)

# The Debian package. The SVG plugin, the window-system plugins, the German Qt texts and the dictionary
# are loaded at run time, so the shared-library scan cannot find them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME myalbatros)
set(CPACK_PACKAGE_VENDOR "MyAlbatros-Team")
set(CPACK_PACKAGE_CONTACT "MyAlbatros-Team <team@myalbatros.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Noten und Zeugnisdaten für Lehrkräfte erfassen")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "MyAlbatros öffnet die Lehrerdatei, die die Schulverwaltung für eine Lehrkraft\n"
    "ausgibt, nimmt Noten, Zeugnisbeurteilungen, Zeugnisdaten und Zeugnisbemerkungen\n"
    "auf und speichert die Datei für die Rückgabe an die Schulverwaltung.\n"
    "Dazu gehört das Befehlszeilenwerkzeug myalbatros-cli.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "MyAlbatros-Team <team@myalbatros.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, hunspell-de-de-frami, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${MYALBATROS_PACKAGING_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package itself, built into a folder of its own and checked: lintian finds nothing, and it
# installs, works and purges without a trace. "ctest -L package" runs these alone. A sanitizer build
# makes no package worth checking.
if(NOT MYALBATROS_SANITIZE AND NOT MYALBATROS_FUZZ)
    set(MYALBATROS_TEST_DEB_DIR ${CMAKE_BINARY_DIR}/packaging/deb)
    add_test(NAME packaging_deb
        COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}
                ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake -G DEB
                -B ${MYALBATROS_TEST_DEB_DIR})
    # The newest package in the folder is the one checked.
    add_test(NAME packaging_lintian
        COMMAND ${MYALBATROS_PACKAGING_DIR}/check-package lintian ${MYALBATROS_TEST_DEB_DIR})
    add_test(NAME packaging_dpkg
        COMMAND ${MYALBATROS_PACKAGING_DIR}/check-package install ${MYALBATROS_TEST_DEB_DIR})
    set_tests_properties(packaging_lintian packaging_dpkg PROPERTIES
        FIXTURES_REQUIRED myalbatros_deb LABELS package)
    set_tests_properties(packaging_deb PROPERTIES FIXTURES_SETUP myalbatros_deb LABELS package)
    set_tests_properties(packaging_dpkg PROPERTIES SKIP_RETURN_CODE 77)
endif()
