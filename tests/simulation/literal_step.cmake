# The literal interaction pass, the reference the library's grid pass is held against: linked by
# the simulation tests and by the benchmarks, which time the two side by side.
add_library(vantoquell_literal_step STATIC ${CMAKE_CURRENT_LIST_DIR}/literal_step.cpp)
target_include_directories(vantoquell_literal_step PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(vantoquell_literal_step PRIVATE vantoquell_options)
