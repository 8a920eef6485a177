# Builds the Debian package, unpacks it into a scratch root and runs the unpacked orra-host on the sample workspace
# it ships.
#   -DCPACK=... -DCPACK_CONFIG=... -DWORK_DIR=...
include(${CMAKE_CURRENT_LIST_DIR}/RunInstalled.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run_checked(${CPACK} -G DEB --config ${CPACK_CONFIG} -B ${WORK_DIR})
file(GLOB package ${WORK_DIR}/*.deb)
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}, found: ${package}")
endif()

execute_process(COMMAND dpkg-deb --field ${package} Depends OUTPUT_VARIABLE depends COMMAND_ERROR_IS_FATAL ANY)
foreach(dependency libqt6widgets6 libopenbabel7 qt6-qpa-plugins)
  if(NOT depends MATCHES "(^|[ ,])${dependency}[ ,(\n]")
    message(FATAL_ERROR "the package does not depend on ${dependency}: ${depends}")
  endif()
endforeach()

set(root ${WORK_DIR}/root)
run_checked(dpkg -x ${package} ${root})
if(NOT EXISTS ${root}/usr/share/applications/orra-host.desktop)
  message(FATAL_ERROR "the package has no desktop entry for orra-host")
endif()
run_installed_host(${root}/usr/bin/orra-host ${WORK_DIR} EXPECT "\"Screening queries\"" "\"QueriesType\"")
