# Icons and pictures of the program, compiled into myalbatros_appcore under ":/icons" and ":/images".
# The SVG icons need Qt's SVG image plugin at run time; the splash picture is a PNG rendered from its
# SVG source beside it (rsvg-convert -w 500 -h 500 splash.svg -o splash.png).
file(GLOB MYALBATROS_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg)
qt_add_resources(myalbatros_appcore "myalbatros_resources"
    PREFIX "/"
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES ${MYALBATROS_ICON_FILES} ${CMAKE_CURRENT_LIST_DIR}/images/splash.png)

# The Windows build has no Qt SVG: each icon is also rendered at the sizes the ribbon, the views and the
# dialogs draw it (16, 24, 32, 48) and at twice those for high DPI, as ":/icon-pixmaps/NAME-SIZE.png".
if(WIN32)
    find_program(MYALBATROS_RSVG_CONVERT rsvg-convert REQUIRED)
    set(pixmap_dir ${CMAKE_CURRENT_BINARY_DIR}/icon-pixmaps)
    set(pixmaps)
    foreach(svg ${MYALBATROS_ICON_FILES})
        get_filename_component(name ${svg} NAME_WE)
        foreach(size 16 24 32 48 64 96)
            set(png ${pixmap_dir}/${name}-${size}.png)
            add_custom_command(OUTPUT ${png}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${pixmap_dir}
                COMMAND ${MYALBATROS_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
                DEPENDS ${svg}
                VERBATIM)
            list(APPEND pixmaps ${png})
        endforeach()
    endforeach()
    qt_add_resources(myalbatros_appcore "myalbatros_icon_pixmaps"
        PREFIX "/icon-pixmaps"
        BASE ${pixmap_dir}
        FILES ${pixmaps})
endif()
