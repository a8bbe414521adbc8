# Embeds Inter (Debian fonts-inter), the sans-serif face used where the system has no UI font of its
# own, at qrc:/Velkin/fonts/Inter-*.otf.
set(VELKIN_UI_FONT_DIR /usr/share/fonts/opentype/inter)
set(VELKIN_UI_FONT_FILES)
foreach(face Regular Medium SemiBold Bold)
    set(file ${VELKIN_UI_FONT_DIR}/Inter-${face}.otf)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "Inter font missing (${file}): install fonts-inter")
    endif()
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS Inter-${face}.otf)
    list(APPEND VELKIN_UI_FONT_FILES ${file})
endforeach()
qt_add_resources(velkin_ui velkin_ui_font
    PREFIX /Velkin/fonts
    FILES ${VELKIN_UI_FONT_FILES}
    # Stored as they are, so they are handed to the font database in place (embedded_font.h).
    OPTIONS -no-compress)
