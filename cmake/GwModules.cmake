# Plug-in modules: shared objects that export only their format's entry points.

# gw_vst2_module(<target> <output name> <folder> SOURCES ... LIBRARIES ...)
# Builds <folder>/<output name>.so exporting VSTPluginMain and main.
function(gw_vst2_module target output folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
    set_target_properties(${target} PROPERTIES
        PREFIX "" OUTPUT_NAME ${output} SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${folder}
        LINK_DEPENDS ${PROJECT_SOURCE_DIR}/entry/vst2_exports.map)
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${PROJECT_SOURCE_DIR}/entry/vst2_exports.map
        -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()

# gw_vst3_module(<target> <bundle name> <folder> SOURCES ... LIBRARIES ...)
# Builds <folder>/<bundle name>.vst3/Contents/x86_64-linux/<bundle name>.so exporting
# GetPluginFactory, ModuleEntry and ModuleExit.
function(gw_vst3_module target output folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_library(${target} MODULE ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBRARIES})
    set_target_properties(${target} PROPERTIES
        PREFIX "" OUTPUT_NAME ${output} SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${folder}/${output}.vst3/Contents/x86_64-linux
        LINK_DEPENDS ${PROJECT_SOURCE_DIR}/entry/vst3_exports.map)
    target_link_options(${target} PRIVATE
        -Wl,--version-script=${PROJECT_SOURCE_DIR}/entry/vst3_exports.map
        -Wl,--no-undefined -Wl,--exclude-libs,ALL)
endfunction()

# A test that the module's dynamic symbol table defines exactly the given names.
function(gw_module_exports_test name target)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${target}> "-DEXPECTED=${ARGN}"
                     -P ${PROJECT_SOURCE_DIR}/cmake/CheckModuleExports.cmake)
    set_tests_properties(${name} PROPERTIES LABELS module)
endfunction()
