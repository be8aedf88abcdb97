# The DIB and icon readers of the drawing layer: headers, colour tables, masks and bits fed to
# CreateDIBSection, SetDIBitsToDevice, GetDIBits and CreateIconFromResourceEx.
qf_fuzz_target(gdi_dib ${CMAKE_CURRENT_SOURCE_DIR}/gdi_dib_fuzz.cpp platform_gdi)
