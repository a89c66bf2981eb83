# Only the start page program may need a display: libhost and the plug-ins
# beside it load no GTK, GDK or WebKit library, directly or through another.
# Run with -DPLUGIN_DIR=<the build's plug-in folder>.
file(GLOB libraries ${PLUGIN_DIR}/*.so)
if(NOT libraries)
  message(FATAL_ERROR "no libraries in ${PLUGIN_DIR}")
endif()
file(GET_RUNTIME_DEPENDENCIES LIBRARIES ${libraries}
  RESOLVED_DEPENDENCIES_VAR resolved UNRESOLVED_DEPENDENCIES_VAR unresolved
  DIRECTORIES ${PLUGIN_DIR})
set(faults "")
foreach(dependency ${resolved} ${unresolved})
  get_filename_component(name ${dependency} NAME)
  if(name MATCHES "^lib(gtk|gdk-|webkit|javascriptcore)")
    string(APPEND faults "  ${name}\n")
  endif()
endforeach()
if(faults)
  message(FATAL_ERROR "the headless libraries need a display's libraries:\n${faults}")
endif()
