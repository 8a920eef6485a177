# The installed host layer: the imported target Orra::Host, which brings its headers, Qt 6 Widgets and Boost.
include(CMakeFindDependencyMacro)
find_dependency(Qt6 COMPONENTS Widgets)
find_dependency(Boost)
include(${CMAKE_CURRENT_LIST_DIR}/OrraHostTargets.cmake)
