# Compiles the game's settings file into a target as its built-in defaults (AppConfigDefaults.inc, a
# string literal holding the file), so they are there before any file can be found.
# The file is config/app.cfg of the source tree this file belongs to, whichever project includes it.
set(INK_APP_CONFIG ${CMAKE_CURRENT_LIST_DIR}/../config/app.cfg)

function(ink_embed_app_config target)
  get_filename_component(cfg ${INK_APP_CONFIG} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cfg})
  file(READ ${cfg} text)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/embedded-config)
  file(WRITE ${dir}/AppConfigDefaults.inc.new "R\"inkcfg(${text})inkcfg\"\n")
  file(COPY_FILE ${dir}/AppConfigDefaults.inc.new ${dir}/AppConfigDefaults.inc ONLY_IF_DIFFERENT)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
