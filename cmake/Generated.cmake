# Build-time generators. Each one owns its own file here.
include(${CMAKE_SOURCE_DIR}/cmake/Lines.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/Texts.cmake OPTIONAL)
include(${CMAKE_SOURCE_DIR}/cmake/Sounds.cmake OPTIONAL)
