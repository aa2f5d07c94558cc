# Writes a font file into a C++ source as a byte array, behind plat::gl::embedded_font().
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" n)
math(EXPR bytes "${n} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" body "${body}")
file(WRITE ${OUT}.tmp "#include \"backend/gl/font_data.h\"\n\nnamespace plat::gl {\nnamespace {\nconst uint8_t font_bytes[${bytes}] = {\n${body}\n};\n}  // namespace\nstd::span<const uint8_t> embedded_font() { return {font_bytes, sizeof font_bytes}; }\n}  // namespace plat::gl\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
