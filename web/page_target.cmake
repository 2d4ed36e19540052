# `cmake --build <build> --target web` makes the web page in <build>/web: the
# programs built with emscripten in a build of their own (<build>/web-build,
# configured from web/CMakeLists.txt), with this build's font tool. Not part
# of the default build: emscripten's optimising link takes a while.
find_program(EMCMAKE emcmake)
if(EMCMAKE)
  set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web)
  # Debian's emscripten finds the JavaScript modules of its optimiser there.
  set(web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  add_custom_target(web
    COMMAND ${web_env} ${EMCMAKE} ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${CMAKE_BINARY_DIR}/web-build
            -G Ninja -DPSF_FONT_TO_CPP=$<TARGET_FILE:psf_font_to_cpp> -DPAGE_DIR=${WEB_PAGE_DIR}
            -DSHOW_MAPS_CPP=${CMAKE_BINARY_DIR}/web-maps/show_maps.cpp
    COMMAND ${web_env} ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/web-build
    COMMENT "Making the web page in ${WEB_PAGE_DIR}"
    USES_TERMINAL)
  add_dependencies(web psf_font_to_cpp)

  # The still on each program's card: a bright frame of its headless run
  # (intro's picture, miniintro's pattern), 320x200 dot for dot, made by the
  # native build (intro where its picture lies, as on the PC).
  set(stills)
  foreach(still "intro 1000" "miniintro 350")
    separate_arguments(still)
    list(GET still 0 program)
    list(GET still 1 frame)
    add_custom_command(OUTPUT ${WEB_PAGE_DIR}/${program}.png
      COMMAND ${CMAKE_COMMAND} -E make_directory ${WEB_PAGE_DIR}
      COMMAND make_still ${program} ${frame} ${WEB_PAGE_DIR}/${program}.png
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/assets
      DEPENDS make_still ${PROJECT_SOURCE_DIR}/assets/kuva1.pcx
      COMMENT "The still of ${program} (frame ${frame})")
    list(APPEND stills ${WEB_PAGE_DIR}/${program}.png)
  endforeach()
  add_custom_target(web_stills DEPENDS ${stills})
  add_dependencies(web web_stills)

  # Both shows' chapter maps, found by the native build, for the page's
  # player to start at once (tools/show_maps_to_cpp.cpp).
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/web-maps/show_maps.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-maps
    COMMAND show_maps_to_cpp ${CMAKE_BINARY_DIR}/web-maps/show_maps.cpp
    DEPENDS show_maps_to_cpp
    COMMENT "The shows' chapter maps for the web page")
  add_custom_target(web_maps DEPENDS ${CMAKE_BINARY_DIR}/web-maps/show_maps.cpp)
  add_dependencies(web web_maps)

  # The page as a folder to publish on any static host, its files named after
  # their content (tools/publish_web_page.cmake), with the README's pictures
  # beside it, which the software centre entries show. Not part of a plain
  # install:
  #   cmake --build build --target web && cmake --install build --component web_page --prefix FOLDER
  install(CODE "
    execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${WEB_PAGE_DIR} \"-DOUT=\${CMAKE_INSTALL_PREFIX}\"
                            -P ${PROJECT_SOURCE_DIR}/tools/publish_web_page.cmake
                    COMMAND_ERROR_IS_FATAL ANY)
  " COMPONENT web_page EXCLUDE_FROM_ALL)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/web/screenshots DESTINATION . COMPONENT web_page EXCLUDE_FROM_ALL)
  # The licences, the Terminus glyphs' among them, which the page's module
  # carries.
  install(FILES ${PROJECT_SOURCE_DIR}/assets/debian/copyright DESTINATION . RENAME copyright.txt
          COMPONENT web_page EXCLUDE_FROM_ALL)
endif()
