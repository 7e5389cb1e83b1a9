# Included after project(spheregen) by tests/msvc/clang-cl.cmake: what the
# C runtime's static library would give every program and Wine's import
# libraries lack, linked into every target made after this.
add_library(spheregen_msvc_crt STATIC ${CMAKE_CURRENT_LIST_DIR}/crt.cpp)
link_libraries(spheregen_msvc_crt)
