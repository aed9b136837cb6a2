# The faces of every PDF are the Noto fonts of Debian's fonts-noto-core, copied at build time into
# the "assets" folder beside the program, at the paths the print layer reads. Font files are not
# committed, save the one face Debian does not package (below).
set(KESTROVAN_NOTO_DIR "/usr/share/fonts/truetype/noto" CACHE PATH "Folder holding the Noto Sans font files")
set(KESTROVAN_ASSET_DIR "${CMAKE_CURRENT_BINARY_DIR}/assets" CACHE INTERNAL "Assets beside the program")

set(print_fonts
  NotoSans-Regular.ttf fonts/SegoeUi/SegoeUi-Regular.ttf
  NotoSans-Bold.ttf fonts/SegoeUi/SegoeUi-Bold.ttf
  NotoSansArabic-Regular.ttf fonts/NotoSans-Regular.ttf)
set(print_font_outputs)
while(print_fonts)
  list(POP_FRONT print_fonts source destination)
  if(NOT EXISTS "${KESTROVAN_NOTO_DIR}/${source}")
    message(FATAL_ERROR "${KESTROVAN_NOTO_DIR}/${source} is missing: install fonts-noto-core (./scripts/setup does)")
  endif()
  add_custom_command(OUTPUT "${KESTROVAN_ASSET_DIR}/${destination}"
    COMMAND ${CMAKE_COMMAND} -E copy "${KESTROVAN_NOTO_DIR}/${source}" "${KESTROVAN_ASSET_DIR}/${destination}"
    DEPENDS "${KESTROVAN_NOTO_DIR}/${source}"
    COMMENT "Copying the print font ${destination}")
  list(APPEND print_font_outputs "${KESTROVAN_ASSET_DIR}/${destination}")
endwhile()
add_custom_target(kestrovan_print_fonts ALL DEPENDS ${print_font_outputs})

# The on-screen financial statements are set in Inter, from Debian's fonts-inter, copied the same way.
set(KESTROVAN_INTER_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Folder holding the Inter font files")
set(inter_outputs)
foreach(face Inter-Regular.otf Inter-Bold.otf Inter-ExtraBold.otf)
  if(NOT EXISTS "${KESTROVAN_INTER_DIR}/${face}")
    message(FATAL_ERROR "${KESTROVAN_INTER_DIR}/${face} is missing: install fonts-inter (./scripts/setup does)")
  endif()
  add_custom_command(OUTPUT "${KESTROVAN_ASSET_DIR}/fonts/Inter/${face}"
    COMMAND ${CMAKE_COMMAND} -E copy "${KESTROVAN_INTER_DIR}/${face}" "${KESTROVAN_ASSET_DIR}/fonts/Inter/${face}"
    DEPENDS "${KESTROVAN_INTER_DIR}/${face}"
    COMMENT "Copying the statement font ${face}")
  list(APPEND inter_outputs "${KESTROVAN_ASSET_DIR}/fonts/Inter/${face}")
endforeach()
add_custom_target(kestrovan_statement_fonts ALL DEPENDS ${inter_outputs})

# The dashboard's amounts are set in Roboto Mono, which Debian does not package: its two faces and
# their licence are kept in the source tree under assets/fonts/ and copied the same way.
set(roboto_mono_outputs)
foreach(face RobotoMono-Regular.ttf RobotoMono-Bold.ttf OFL.txt)
  add_custom_command(OUTPUT "${KESTROVAN_ASSET_DIR}/fonts/RobotoMono/${face}"
    COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/assets/fonts/RobotoMono/${face}"
            "${KESTROVAN_ASSET_DIR}/fonts/RobotoMono/${face}"
    DEPENDS "${PROJECT_SOURCE_DIR}/assets/fonts/RobotoMono/${face}"
    COMMENT "Copying the dashboard font ${face}")
  list(APPEND roboto_mono_outputs "${KESTROVAN_ASSET_DIR}/fonts/RobotoMono/${face}")
endforeach()
add_custom_target(kestrovan_dashboard_fonts ALL DEPENDS ${roboto_mono_outputs})
