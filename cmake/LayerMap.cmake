# The layer map (cmake/layer_map.txt) held by the compiler and the linker. Each folder of the
# map gets an include root of its own in the build tree, in which only that folder is found
# ("platform/video.h" through build/layers/platform/platform -> platform/). Every target that
# compiles code of ours is given, for each of its sources, the roots of the source's folder and
# of the folders its row uses, and no other root: an include of a folder off the map is an
# error of the compiler, in the header where it is written, whichever library includes it. Tests
# (*_test.cc, and what lies in a folder's tests/) get the roots of tests/ and tools/ too, and of
# what they use, which their headers bring in.
#
# Every library of ours is checked, found by the folder it is defined in: it links only the
# libraries of its own folder and of the folders its row uses; a library of a program folder
# links nothing else at all (no system library), a host library any system library.
#
# quillmark_hold_to_layer_map(MAP_FILE) does both, once every folder is added.

# The folder of the map that path (relative to the source root) lies in, the longest that
# fits, into out ("" when none does).
function(quillmark_layer_folder path folders out)
  set(best "")
  string(LENGTH "${best}" best_length)
  foreach(folder IN LISTS folders)
    string(LENGTH "${folder}" length)
    if(path MATCHES "^${folder}/" AND length GREATER best_length)
      set(best ${folder})
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# Every target defined in directory and below it, into out.
function(quillmark_targets_below directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    quillmark_targets_below(${subdirectory} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The include root of a folder: a directory that holds the folder's path and, at its end, a
# link to the folder's sources. A folder with rows of its own inside it (family/ beside
# family/paf/) is a directory of links, one for each of its entries but those rows, so that
# their headers are found only through their own roots; the build is configured again when an
# entry is added.
function(quillmark_layer_root folder folders out)
  string(REPLACE "/" "_" name "${folder}")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  set(target ${PROJECT_SOURCE_DIR}/${folder})
  set(inner "")
  foreach(other IN LISTS folders)
    if(other MATCHES "^${folder}/")
      string(REGEX REPLACE "^${folder}/([^/]+).*" "\\1" entry "${other}")
      list(APPEND inner ${entry})
    endif()
  endforeach()
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT inner)
    if(NOT IS_SYMLINK ${root}/${folder})
      file(REMOVE_RECURSE ${root}/${folder})
      file(CREATE_LINK ${target} ${root}/${folder} SYMBOLIC)
    endif()
  else()
    file(REMOVE_RECURSE ${root}/${folder})
    file(MAKE_DIRECTORY ${root}/${folder})
    file(GLOB entries LIST_DIRECTORIES true RELATIVE ${target} ${target}/*)
    foreach(entry IN LISTS entries)
      if(NOT entry IN_LIST inner)
        file(CREATE_LINK ${target}/${entry} ${root}/${folder}/${entry} SYMBOLIC)
      endif()
    endforeach()
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${target})
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

function(quillmark_hold_to_layer_map map_file)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${map_file})
  file(STRINGS ${map_file} rows REGEX "^[a-z]")
  set(folders "")
  foreach(row IN LISTS rows)
    string(REGEX MATCHALL "[^ ]+" fields "${row}")
    list(POP_FRONT fields folder kind)
    if(NOT kind MATCHES "^(program|host)$")
      message(FATAL_ERROR "${map_file}: the row of ${folder}/ says \"${kind}\" where its kind "
                          "(program or host) belongs: a row is FOLDER KIND USES...")
    endif()
    list(APPEND folders ${folder})
    set(kind_${folder} ${kind})
    set(uses_${folder} ${folder} ${fields})
  endforeach()
  foreach(folder IN LISTS folders)
    foreach(used IN LISTS uses_${folder})
      if(NOT used IN_LIST folders)
        message(FATAL_ERROR "${map_file}: ${folder}/ uses ${used}/, which has no row")
      endif()
    endforeach()
    quillmark_layer_root(${folder} "${folders}" root_${folder})
  endforeach()

  # Each target's folder (where it is defined) and, for each source, its include roots.
  quillmark_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(ours "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(directory ${target} SOURCE_DIR)
    file(RELATIVE_PATH place ${PROJECT_SOURCE_DIR} ${directory})
    quillmark_layer_folder("${place}/" "${folders}" folder)
    set(folder_of_${target} "${folder}")
    list(APPEND ours ${target})
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cc|h)$")
        continue()  # the objects of another target, checked there; a generated file
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${directory} NORMALIZE OUTPUT_VARIABLE path)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      quillmark_layer_folder("${relative}" "${folders}" source_folder)
      if(source_folder STREQUAL "")
        message(FATAL_ERROR "${relative} (of ${target}) lies in no folder of ${map_file}")
      endif()
      set(used ${uses_${source_folder}})
      if(relative MATCHES "_test\\.cc$" OR relative MATCHES "^${source_folder}/tests/")
        list(APPEND used ${uses_tests} ${uses_tools})
      endif()
      list(REMOVE_DUPLICATES used)
      set(roots "")
      foreach(each IN LISTS used)
        list(APPEND roots ${root_${each}})
      endforeach()
      set_property(SOURCE ${path} TARGET_DIRECTORY ${target} APPEND PROPERTY INCLUDE_DIRECTORIES
                   ${roots})
    endforeach()
  endforeach()

  # The libraries' links.
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "_LIBRARY$" OR type STREQUAL "UTILITY")
      continue()
    endif()
    set(folder "${folder_of_${target}}")
    if(folder STREQUAL "")
      get_target_property(directory ${target} SOURCE_DIR)
      message(FATAL_ERROR "${target} is defined in ${directory}, a folder without a row in "
                          "${map_file}")
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link OR link MATCHES "-NOTFOUND$")
        continue()
      endif()
      if(link IN_LIST ours)
        if(NOT folder_of_${link} IN_LIST uses_${folder})
          message(FATAL_ERROR "${target} (${folder}/) links ${link} (${folder_of_${link}}/); "
                              "${folder}/ may use only: ${uses_${folder}}")
        endif()
      elseif(kind_${folder} STREQUAL "program" OR link MATCHES "^qm_")
        message(FATAL_ERROR "${target} (${folder}/, a program folder) links ${link}; it may link "
                            "only libraries of: ${uses_${folder}}")
      endif()
    endforeach()
  endforeach()
endfunction()
