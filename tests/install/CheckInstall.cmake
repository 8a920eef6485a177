# Installs the build into a scratch prefix, builds the outside plug-in against that prefix alone, and runs the
# installed orra-host with its own plug-in and with the outside one.
#   -DBUILD_DIR=... -DSOURCE_DIR=... -DFIXTURE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DBIN_DIR=<relative>
include(${CMAKE_CURRENT_LIST_DIR}/RunInstalled.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run_checked(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(executable ${prefix}/${BIN_DIR}/orra-host)
file(STRINGS ${executable} sourcePaths REGEX "${SOURCE_DIR}/(samples|host/app/help)")
if(sourcePaths)
  message(FATAL_ERROR "${executable} holds source-tree paths: ${sourcePaths}")
endif()

run_checked(${CMAKE_COMMAND} -S ${FIXTURE_DIR} -B ${WORK_DIR}/outside -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run_checked(${CMAKE_COMMAND} --build ${WORK_DIR}/outside)
file(GLOB outsidePlugin ${WORK_DIR}/outside/*OutsidePlugin.so)

run_installed_host(${executable} ${WORK_DIR} EXPECT "\"Screening queries\"" "\"QueriesType\"")
run_installed_host(${executable} ${WORK_DIR} ARGUMENTS --plugin-library ${outsidePlugin}
  EXPECT "outside plug-in started with a directory provider" "outside plug-in stopped")
