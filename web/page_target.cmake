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
    COMMAND ${web_env} ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR}/web-build
    COMMENT "Making the web page in ${WEB_PAGE_DIR}"
    USES_TERMINAL)
  add_dependencies(web psf_font_to_cpp)
endif()
