# Embeds the Material Icons font (Debian fonts-material-design-icons-iconfont) in the UI library at
# qrc:/Velkin/fonts/MaterialIcons-Regular.ttf.
set(VELKIN_ICON_FONT /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
if(NOT EXISTS ${VELKIN_ICON_FONT})
    message(FATAL_ERROR "Material Icons font missing: install fonts-material-design-icons-iconfont")
endif()
set_source_files_properties(${VELKIN_ICON_FONT} PROPERTIES QT_RESOURCE_ALIAS MaterialIcons-Regular.ttf)
qt_add_resources(velkin_ui velkin_icon_font
    PREFIX /Velkin/fonts
    FILES ${VELKIN_ICON_FONT}
    # Stored as they are, so they are handed to the font database in place (embedded_font.h).
    OPTIONS -no-compress)
