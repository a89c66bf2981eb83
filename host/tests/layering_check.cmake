# The class library (afx/) is the lowest layer of the stand-in, beside the
# stand-in's own machinery (runtime/): neither includes a header of the
# libraries built on them. The file routines built alone beneath libhost
# (hostregularfile, hostreplacingfile: standard C++ and the system only) are
# below them, and every reader and writer goes through them.
# Run with -DHOST_DIR=<the host folder>.
file(GLOB lowest ${HOST_DIR}/afx/*.h ${HOST_DIR}/afx/*.cpp ${HOST_DIR}/runtime/*.h ${HOST_DIR}/runtime/*.cpp)
set(faults "")
foreach(source ${lowest})
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    if(NOT header MATCHES "^(afx|runtime)/" AND NOT header MATCHES "^utility/((regular|replacing)_file|followed_links)\\.h$")
      file(RELATIVE_PATH name ${HOST_DIR} ${source})
      string(APPEND faults "  ${name} includes ${header}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "the lowest layer reaches up:\n${faults}")
endif()
