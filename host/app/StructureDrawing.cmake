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

# The chemistry room's drawing: a molecule Open Babel read, laid out and drawn by RDKit.
orra_app_room(OrraStructureDrawing chemistry USES Orra::Host SOURCES
  chemistry/OpenBabelGraph.cpp
  chemistry/RdkitMolecule.cpp
  chemistry/StructureDepictor.cpp
)
target_link_libraries(OrraStructureDrawing PRIVATE PkgConfig::OpenBabel PUBLIC RDKit::Drawing)

# The molecule files' records carry the graph that the drawing is made from.
target_link_libraries(OrraMolecules PUBLIC OrraStructureDrawing)
