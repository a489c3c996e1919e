# Embeds text files (the built-in Lua libraries) into the program as C++ sources.
# vantrel_embed(<out var> <files...>) returns the generated sources; the files are
# looked up at run time with cvGetEmbeddedFile(name), name being the file's base name.
set(VANTREL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)

function(vantrel_embed out)
  set(srcs)
  set(decls "")
  set(entries "")
  foreach(f ${ARGN})
    get_filename_component(name ${f} NAME_WE)
    string(MAKE_C_IDENTIFIER ${name} id)
    set(gen ${CMAKE_CURRENT_BINARY_DIR}/embed/${id}.cpp)
    add_custom_command(OUTPUT ${gen}
      COMMAND ${CMAKE_COMMAND} -DIN=${f} -DOUT=${gen} -DID=${id} -P ${VANTREL_EMBED_SCRIPT}
      DEPENDS ${f} ${VANTREL_EMBED_SCRIPT} VERBATIM)
    list(APPEND srcs ${gen})
    string(APPEND decls "extern const unsigned char kEmbed_${id}[]; extern const unsigned long kEmbed_${id}_size;\n")
    string(APPEND entries "  { \"${name}\", kEmbed_${id}, kEmbed_${id}_size },\n")
  endforeach()
  set(index ${CMAKE_CURRENT_BINARY_DIR}/embed/embed_index.cpp)
  file(CONFIGURE OUTPUT ${index} CONTENT "// Generated: the index of embedded files.
#include <cstring>
#include <cstddef>
${decls}
namespace ZI50 {
struct TEmbedEntry { const char* name; const unsigned char* data; unsigned long size; };
static const TEmbedEntry kEntries[] = {
${entries}  { nullptr, nullptr, 0 }
};
bool cvGetEmbeddedFile(const char* name, const char** data, size_t* size)
{
    for (const TEmbedEntry* e = kEntries; e->name; ++e) {
        if (std::strcmp(e->name, name) == 0) {
            *data = reinterpret_cast<const char*>(e->data);
            *size = e->size;
            return true;
        }
    }
    return false;
}
}
")
  list(APPEND srcs ${index})
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
