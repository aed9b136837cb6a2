# A target none of whose sources, nor the headers named after them, declares a class for moc
# (Q_OBJECT, Q_GADGET, Q_NAMESPACE) gets no moc step: its generated mocs_compilation.cpp would be
# empty, yet it compiled with the target's precompiled header, one to five seconds a target.
# Adding such a class to one of these files needs a new configure, as adding a source does.
#
# kestrovan_automoc_when_needed(<target>)
function(kestrovan_automoc_when_needed target)
  get_target_property(automoc ${target} AUTOMOC)
  get_target_property(type ${target} TYPE)
  if(NOT automoc OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(source MATCHES "\\$<" OR NOT EXISTS ${source})
      return() # generated at build time, or named by an expression: moc may find work there
    endif()
    get_filename_component(stem ${source} NAME_WLE)
    get_filename_component(folder ${source} DIRECTORY)
    foreach(file ${source} ${folder}/${stem}.h)
      if(EXISTS ${file})
        file(STRINGS ${file} marks REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(marks)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

