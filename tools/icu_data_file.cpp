// Writes the ICU common data that the system's libicudata carries as one file, the bundle's icudtl.dat.
#include <cstdio>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unicode/utypes.h>

// Declared without a length, so sizeof cannot measure it; the size has to come from the library's
// symbol table at run time.
extern "C" const char U_ICUDATA_ENTRY_POINT[];

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    Dl_info info{};
    void* entry = nullptr;
    // RTLD_DL_SYMENT makes entry point at the ELF symbol, whose st_size is the data's length in
    // bytes.
    const bool found = dladdr1(U_ICUDATA_ENTRY_POINT, &info, &entry, RTLD_DL_SYMENT) != 0;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    if (!found || symbol == nullptr || symbol->st_size == 0) {
        std::fprintf(stderr, "cannot find the size of the ICU data\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const size_t written = std::fwrite(U_ICUDATA_ENTRY_POINT, 1, symbol->st_size, out);
    // Closing flushes buffered bytes, so a full disk may show only here; it runs even after a
    // short write.
    const bool closed = std::fclose(out) == 0;
    return written == symbol->st_size && closed ? 0 : 1;
}
