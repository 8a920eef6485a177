# RDKit, which lays out and draws molecules, ships no CMake package: its headers and libraries are found by name
# and gathered in one imported target, RDKit::Drawing.
find_path(RDKIT_INCLUDE_DIR GraphMol/RWMol.h PATH_SUFFIXES rdkit REQUIRED)
set(rdkitComponents MolDraw2D Depictor FileParsers SmilesParse GraphMol RDGeometryLib RDGeneral)
add_library(RDKit::Drawing INTERFACE IMPORTED GLOBAL)
target_include_directories(RDKit::Drawing SYSTEM INTERFACE ${RDKIT_INCLUDE_DIR})
foreach(component IN LISTS rdkitComponents)
  find_library(RDKIT_${component}_LIBRARY RDKit${component} REQUIRED)
  target_link_libraries(RDKit::Drawing INTERFACE ${RDKIT_${component}_LIBRARY})
endforeach()

# The chemistry room lays out and draws with RDKit a molecule that Open Babel read.
target_sources(OrraChemistry PRIVATE
  chemistry/DrawnStructure.cpp
  chemistry/OpenBabelGraph.cpp
  chemistry/RdkitMolecule.cpp
  chemistry/StructureDepictor.cpp
)
target_link_libraries(OrraChemistry PUBLIC RDKit::Drawing)
# RDKit's drawer paints the window's drawings through cairo, straight into the widget's image.
pkg_check_modules(Cairo REQUIRED IMPORTED_TARGET cairo)
target_link_libraries(OrraChemistry PRIVATE PkgConfig::Cairo)
