# Writes PAGE/sw.js from TEMPLATE: the list of the page's files, and a build
# id made from their names and contents, so that any change to any of them
# makes a new service worker, which the browser then installs. Rewrites the
# file only when it changes.
file(GLOB files RELATIVE ${PAGE} ${PAGE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(digest "")
set(names "\"./\"")
foreach(name ${files})
  file(SHA256 ${PAGE}/${name} hash)
  string(APPEND digest "${name} ${hash}\n")
  string(APPEND names ", \"${name}\"")
endforeach()
string(SHA256 build "${digest}")
string(SUBSTRING ${build} 0 16 GLACIUS_BUILD)
set(GLACIUS_FILES "${names}")
configure_file(${TEMPLATE} ${PAGE}/sw.js @ONLY)
