# The text layout of the drawing layer: text, formats, rectangles and tab stops fed to
# DrawTextExA/W, TabbedTextOutA and ExtTextOutA.
qf_fuzz_target(gdi_text ${CMAKE_CURRENT_SOURCE_DIR}/gdi_text_fuzz.cpp platform_gdi)
