# The hosts are siblings: no file of headless/, sdl/ or web/ includes a file
# of another host, what they share (shared/) includes none of them, and the
# machine model includes no host at all. Run with -DSOURCE=the source tree.
set(hosts headless sdl web)
set(broken "")

function(check_folder folder forbidden)
  file(GLOB_RECURSE files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      foreach(other ${forbidden})
        if(line MATCHES "[\"<]host/${other}/")
          file(RELATIVE_PATH name "${SOURCE}" "${file}")
          set(broken "${broken}\n  ${name}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(broken "${broken}" PARENT_SCOPE)
endfunction()

foreach(host ${hosts})
  set(others ${hosts})
  list(REMOVE_ITEM others ${host})
  check_folder(src/host/${host} "${others}")
endforeach()
check_folder(src/host/shared "${hosts}")

# The machine model's own files, outside host/.
file(GLOB model "${SOURCE}/src/platform/*.h" "${SOURCE}/src/platform/*.cpp")
foreach(file ${model})
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]host/")
  foreach(line ${includes})
    file(RELATIVE_PATH name "${SOURCE}" "${file}")
    set(broken "${broken}\n  ${name}: ${line}")
  endforeach()
endforeach()

if(broken)
  message(FATAL_ERROR "a host reaches into another (docs/hosts.md says which way the includes run):${broken}")
endif()
