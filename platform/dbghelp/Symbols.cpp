// SymInitialize and SymFromAddr over the executable's ELF symbol table, read
// from /proc/self/exe with async-signal-safe calls into fixed buffers.
#include <elf.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "platform/dbghelp/dbghelp.h"
#include "platform/dbghelp/SafeFile.h"

namespace {

// Where the symbol table and its names lie in the file, and how far the
// executable was moved when it was loaded.
struct SymbolTable {
    bool found = false;
    std::uint64_t symbolsOffset = 0, symbolsSize = 0;
    std::uint64_t namesOffset = 0, namesSize = 0;
    // Subtracted from a run-time address to compare it with the symbol values stored in the file.
    std::uint64_t loadBias = 0;
};

// The load bias from the program headers in memory: where the header table
// is now minus where the file says it is.
std::uint64_t LoadBias(const Elf64_Ehdr& header)
{
    // A non-position-independent executable runs at its link addresses, so the bias is 0.
    if (header.e_type != ET_DYN)
        return 0;
    const auto phdr = static_cast<std::uint64_t>(getauxval(AT_PHDR));
    const auto count = static_cast<std::size_t>(getauxval(AT_PHNUM));
    if (phdr == 0)
        return 0;
    const auto* program = reinterpret_cast<const Elf64_Phdr*>(phdr);
    for (std::size_t i = 0; i < count; ++i) {
        // PT_PHDR holds the header table's link-time address. For example, a runtime table at
        // 0x55d0a0000040 with p_vaddr 0x40 gives a bias of 0x55d0a0000000.
        if (program[i].p_type == PT_PHDR)
            return phdr - program[i].p_vaddr;
    }
    return phdr - header.e_phoff; // the first segment starts the file at address 0
}

bool FindTable(int fd, SymbolTable& table)
{
    Elf64_Ehdr header{};
    // Accepts only a 64-bit ELF file whose section header size matches Elf64_Shdr.
    if (!dbghelp::ReadAt(fd, 0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr))
        return false;
    // The full symbol table when present, else the dynamic one.
    for (const Elf64_Word wanted : {static_cast<Elf64_Word>(SHT_SYMTAB), static_cast<Elf64_Word>(SHT_DYNSYM)}) {
        for (Elf64_Half i = 0; i < header.e_shnum; ++i) {
            Elf64_Shdr section{};
            if (!dbghelp::ReadAt(fd, header.e_shoff + std::uint64_t{i} * sizeof section, &section, sizeof section))
                return false;
            // sh_link is the index of the symbol table's string section; an out-of-range index
            // skips the section.
            if (section.sh_type != wanted || section.sh_link >= header.e_shnum)
                continue;
            Elf64_Shdr names{};
            if (!dbghelp::ReadAt(fd, header.e_shoff + std::uint64_t{section.sh_link} * sizeof names, &names,
                    sizeof names))
                return false;
            table.found = true;
            table.symbolsOffset = section.sh_offset;
            table.symbolsSize = section.sh_size;
            table.namesOffset = names.sh_offset;
            table.namesSize = names.sh_size;
            table.loadBias = LoadBias(header);
            return true;
        }
    }
    return false;
}

int OpenExecutable()
{
    return open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
}

} // namespace

// Only checks that a symbol table exists and keeps nothing; each SymFromAddr call opens the file
// and searches again.
BOOL SymInitialize(HANDLE, LPCSTR, BOOL)
{
    const int fd = OpenExecutable();
    if (fd < 0)
        return FALSE;
    SymbolTable table;
    const bool found = FindTable(fd, table);
    close(fd);
    return found ? TRUE : FALSE;
}

BOOL SymFromAddr(HANDLE, DWORD64 Address, PDWORD64 Displacement, PSYMBOL_INFO Symbol)
{
    // Room is needed for at least the terminating zero.
    if (Symbol == nullptr || Symbol->MaxNameLen == 0)
        return FALSE;
    const int fd = OpenExecutable();
    if (fd < 0)
        return FALSE;
    SymbolTable table;
    bool found = false;
    Elf64_Sym best{};
    // An address below the bias cannot belong to the executable.
    if (FindTable(fd, table) && Address >= table.loadBias) {
        const std::uint64_t address = Address - table.loadBias;
        // Symbols are read 256 at a time into a stack buffer, so nothing is allocated. A read
        // failure ends the scan, keeping the best match so far.
        Elf64_Sym symbols[256];
        const std::uint64_t count = table.symbolsSize / sizeof(Elf64_Sym);
        for (std::uint64_t first = 0; first < count; first += 256) {
            const std::uint64_t n = count - first < 256 ? count - first : 256;
            if (!dbghelp::ReadAt(fd, table.symbolsOffset + first * sizeof(Elf64_Sym), symbols, n * sizeof(Elf64_Sym)))
                break;
            for (std::uint64_t i = 0; i < n; ++i) {
                const Elf64_Sym& s = symbols[i];
                // Only defined function symbols starting at or below the address are considered.
                if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_shndx == SHN_UNDEF || s.st_value > address)
                    continue;
                // A symbol of size zero covers only its first byte. For example, value 0x1000 with
                // size 0x40 covers 0x1000 to 0x103f.
                const bool inside = address < s.st_value + (s.st_size == 0 ? 1 : s.st_size);
                // Among the containing symbols, the one with the highest start wins.
                if (inside && (!found || s.st_value > best.st_value)) {
                    best = s;
                    found = true;
                }
            }
        }
    }
    if (found) {
        // The name, cut to the room the caller gave.
        std::size_t length = 0;
        char* name = Symbol->Name;
        if (best.st_name < table.namesSize) {
            const std::uint64_t available = table.namesSize - best.st_name;
            // One byte is kept for the zero, and the read is bounded by the end of the string
            // table.
            std::uint64_t want = Symbol->MaxNameLen - 1;
            if (want > available)
                want = available;
            if (dbghelp::ReadAt(fd, table.namesOffset + best.st_name, name, static_cast<std::size_t>(want))) {
                // The read may run past the name's own zero, so the length stops at the first
                // zero.
                while (length < want && name[length] != '\0')
                    ++length;
            }
        }
        name[length] = '\0';
        // An empty or unreadable name gives FALSE, even though the other fields have been filled
        // in.
        found = length > 0;
        Symbol->NameLen = static_cast<ULONG>(length);
        // Converted back to a run-time address. The displacement is the distance from the
        // function's start, e.g. 0x55d0a0001010 - 0x55d0a0001000 = 0x10.
        Symbol->Address = best.st_value + table.loadBias;
        Symbol->Value = Symbol->Address;
        Symbol->Size = static_cast<ULONG>(best.st_size);
        if (Displacement)
            *Displacement = Address - Symbol->Address;
    }
    close(fd);
    return found ? TRUE : FALSE;
}
