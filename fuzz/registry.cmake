# Fuzz targets of the registry: the hive file reader (RegLoadKeyA, RegReplaceKeyA).
qf_fuzz_target(reg_hive ${CMAKE_CURRENT_SOURCE_DIR}/reg_hive.cpp platform_registry)
target_include_directories(fuzz_reg_hive PRIVATE ${PROJECT_SOURCE_DIR}/platform/registry/src)
# The REGEDIT4 reader of quellform-reg import.
qf_fuzz_target(reg_import ${CMAKE_CURRENT_SOURCE_DIR}/reg_import.cpp quellform_reg_lib)
