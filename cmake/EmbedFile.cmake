# Writes the bytes of IN as a C array named kEmbed_<ID> into OUT.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUT} "// Generated from ${IN}\nextern const unsigned char kEmbed_${ID}[] = {${bytes}0x00};\nextern const unsigned long kEmbed_${ID}_size = ${size};\n")
