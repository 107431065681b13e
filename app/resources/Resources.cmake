# Icons and pictures of the program, compiled into myalbatros_appcore under ":/icons" and ":/images".
# The SVG icons need Qt's SVG image plugin at run time; the splash picture is a PNG rendered from its
# SVG source beside it (rsvg-convert -w 500 -h 500 splash.svg -o splash.png).
file(GLOB MYALBATROS_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/icons/*.svg)
qt_add_resources(myalbatros_appcore "myalbatros_resources"
    PREFIX "/"
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES ${MYALBATROS_ICON_FILES} ${CMAKE_CURRENT_LIST_DIR}/images/splash.png)
