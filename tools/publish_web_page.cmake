# Copies the built web page into a folder to publish, each file the page
# loads named after its content (demos.js as demos.1a2b3c4d5e6f.js) and
# index.html naming them so: a server may let browsers keep those for good,
# and only index.html is asked for again.
#
#   cmake -DPAGE_DIR=build/web -DOUT=FOLDER -P publish_web_page.cmake
foreach(required PAGE_DIR OUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "publish_web_page.cmake needs -D${required}=")
  endif()
endforeach()
if(NOT EXISTS ${PAGE_DIR}/demos.wasm)
  message(FATAL_ERROR "The page is not built in ${PAGE_DIR}: cmake --build BUILD --target web")
endif()

file(READ ${PAGE_DIR}/index.html page)
file(MAKE_DIRECTORY ${OUT})
foreach(name demos.js demos.wasm kuva1.pcx intro.png miniintro.png show_worker.js xray_view.js)
  file(SHA256 ${PAGE_DIR}/${name} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  string(REGEX REPLACE "^(.*)(\\.[^.]*)$" "\\1.${hash}\\2" hashed ${name})
  file(COPY_FILE ${PAGE_DIR}/${name} ${OUT}/${hashed} ONLY_IF_DIFFERENT)
  # Only where the page loads the file (content="": the still a shared
  # link's preview shows): intro's picture keeps its name in the PC's
  # folder, and messages name the file as it is known.
  set(before "${page}")
  foreach(form "(\"@\")" ": \"@\"" "= \"@\"" "src=\"@\"" "content=\"@\"")
    string(REPLACE "@" "${name}" from "${form}")
    string(REPLACE "@" "${hashed}" to "${form}")
    string(REPLACE "${from}" "${to}" page "${page}")
  endforeach()
  if(page STREQUAL before)
    message(FATAL_ERROR "index.html loads ${name} in a way this script does not know")
  endif()
  message(STATUS "Publishing: ${OUT}/${hashed}")
endforeach()
# Under their own names: the service worker and the app's manifest are asked
# for at fixed addresses, which the browser checks for a newer page.
foreach(name service_worker.js manifest.webmanifest icon.svg)
  file(COPY_FILE ${PAGE_DIR}/${name} ${OUT}/${name} ONLY_IF_DIFFERENT)
  message(STATUS "Publishing: ${OUT}/${name}")
endforeach()
file(WRITE ${OUT}/index.html.new "${page}")
file(RENAME ${OUT}/index.html.new ${OUT}/index.html)
message(STATUS "Publishing: ${OUT}/index.html")
