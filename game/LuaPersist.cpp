#include "game/LuaPersist.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// This file works on Lua's own structures. Lua reports errors with
// longjmp, so no function here keeps an object with a destructor alive
// across a call that can raise one.
extern "C" {
#include "lauxlib.h"
#include "ldebug.h"
#include "ldo.h"
#include "lfunc.h"
#include "lgc.h"
#include "llimits.h"
#include "lmem.h"
#include "lobject.h"
#include "lopcodes.h"
#include "lstate.h"
#include "lstring.h"
#include "ltable.h"
#include "ltm.h"
#include "lua.h"
}

namespace {

// Stream type codes beyond Lua's own value types.
const int kTypeProto = LUA_TPROTO; // 9
const int kTypeUpval = LUA_TUPVAL; // 10
const int kTypePermanent = 101;

// How deeply value records may nest, in both directions. Each level takes a
// few Lua stack slots and one C stack frame or two.
const int kMaxNesting = 5000;

// Largest coroutine stack the reader rebuilds; its slots are read onto the
// reading stack first, which Lua bounds by LUAI_MAXCSTACK anyway.
const int kMaxThreadSlots = LUAI_MAXCSTACK - 64;

StkId StackSlot(lua_State* L, int absoluteIndex)
{
    return L->base + (absoluteIndex - 1);
}

void PushRaw(lua_State* L, const TValue* value)
{
    setobj2s(L, L->top, value);
    L->top++;
}

void PushProto(lua_State* L, Proto* p)
{
    setptvalue2s(L, L->top, p);
    L->top++;
}

void PushUpval(lua_State* L, UpVal* uv)
{
    TValue* o = L->top;
    o->value.gc = obj2gco(uv);
    o->tt = LUA_TUPVAL;
    L->top++;
}

bool IsNaN(const TValue* o)
{
    return ttisnumber(o) && std::isnan(nvalue(o));
}

// ------------------------------------------------------------------ writer

// Stack layout of the writer's protected call (absolute indices); the
// root value lies above.
const int kWriterPermsIndex = 1;
const int kWriterAnchorsIndex = 2; // collectable values written, see StartAnchoring
const int kWriterRootIndex = 3;

// The reference numbers of the values written so far, by identity, in two
// parts. Objects (by address) and whole numbers (by value) have theirs in
// blocks of 256 entries: a block covers the objects of 4 KiB of memory,
// which start at 16-byte boundaries, or 256 consecutive whole numbers.
// Values written one after another mostly lie close together in memory or
// in value, so that their entries share a few blocks that stay in the
// caches. A small hash table finds the blocks.
//
// Other values (fractions, booleans, light userdata, objects off those
// boundaries) are kept in an open addressing hash table keyed by a value's
// type and its bits. Either part costs a few instructions per value, where
// a Lua table would hash, chain and rehash.
//
// Addresses stay valid as keys because no value written can be freed, and
// its address taken by a new value, while the stream is written (see
// StartAnchoring).
const int kBlockBits = 8;
const size_t kBlockEntries = size_t(1) << kBlockBits;
const int kPageBits = 12;
const uintptr_t kObjectAlignment = 16;
const size_t kBlocksPerChunk = 64;
// Whole numbers beyond this size go to the hash table: their blocks would
// take up to a kilobyte each for one entry, while the blocks of whole
// numbers up to it take a few megabytes at most.
const lua_Number kLargestBlockNumber = 1048576.0; // 2^20

// Blocks are cut from zeroed chunks, freed with the table.
struct RefChunk {
    RefChunk* next;
    int32_t blocks[kBlocksPerChunk][kBlockEntries];
};

struct RefBlockSlot {
    uint64_t key;     // see BlockEntry
    int32_t* entries; // null: empty slot
};

struct RefSlot {
    uint64_t bits;
    int32_t type;
    int32_t ref; // 0: empty slot
};

struct RefTable {
    RefSlot* slots = nullptr; // capacity a power of two
    size_t mask = 0;
    size_t used = 0;
    RefBlockSlot* blocks = nullptr; // capacity a power of two
    size_t blockMask = 0;
    size_t blockCount = 0;
    RefChunk* chunks = nullptr; // the newest first
    size_t chunkUsed = kBlocksPerChunk;
    RefTable() = default;
    RefTable(const RefTable&) = delete;
    RefTable& operator=(const RefTable&) = delete;
    ~RefTable();
};

struct WriterContext {
    lua_State* L;
    lua_Writer writer;
    void* ud;
    int counter;
    int depth;
    bool anchoring;
    int anchored;
    RefTable* refs;
    size_t used;
    char buffer[16384];
};

const size_t kFirstRefCapacity = 1024;

RefTable::~RefTable()
{
    std::free(slots);
    std::free(blocks);
    while (chunks != nullptr) {
        RefChunk* next = chunks->next;
        std::free(chunks);
        chunks = next;
    }
}

// The key of a value that is not NaN: equal keys for values that a Lua
// table takes as the same key (0 and -0 included).
void RefKey(const TValue* o, uint64_t& bits, int32_t& type)
{
    type = ttype(o);
    bits = 0;
    switch (type) {
    case LUA_TBOOLEAN:
        bits = static_cast<uint64_t>(bvalue(o) != 0);
        break;
    case LUA_TLIGHTUSERDATA:
        bits = reinterpret_cast<uintptr_t>(pvalue(o));
        break;
    case LUA_TNUMBER: {
        const lua_Number n = nvalue(o);
        if (n != 0)
            std::memcpy(&bits, &n, sizeof(bits));
        break;
    }
    default:
        bits = reinterpret_cast<uintptr_t>(gcvalue(o));
        break;
    }
}

size_t RefHash(uint64_t bits, int32_t type)
{
    // Addresses and doubles keep their low bits at zero: every bit of the
    // key is mixed in before the low bits pick the slot.
    uint64_t h = bits ^ (static_cast<uint64_t>(type) << 59);
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return static_cast<size_t>(h ^ (h >> 31));
}

RefSlot* FindRefSlot(RefSlot* slots, size_t mask, uint64_t bits, int32_t type)
{
    for (size_t i = RefHash(bits, type) & mask;; i = (i + 1) & mask) {
        RefSlot* slot = &slots[i];
        if (slot->ref == 0 || (slot->bits == bits && slot->type == type))
            return slot;
    }
}

RefBlockSlot* FindBlockSlot(RefBlockSlot* slots, size_t mask, uint64_t key)
{
    for (size_t i = RefHash(key, 0) & mask;; i = (i + 1) & mask) {
        RefBlockSlot* slot = &slots[i];
        if (slot->entries == nullptr || slot->key == key)
            return slot;
    }
}

// A new zeroed block.
int32_t* NewBlock(WriterContext* w)
{
    RefTable& refs = *w->refs;
    if (refs.chunkUsed == kBlocksPerChunk) {
        RefChunk* chunk = static_cast<RefChunk*>(std::calloc(1, sizeof(RefChunk)));
        if (chunk == nullptr)
            luaL_error(w->L, "Not enough memory to persist");
        chunk->next = refs.chunks;
        refs.chunks = chunk;
        refs.chunkUsed = 0;
    }
    return refs.chunks->blocks[refs.chunkUsed++];
}

// Makes room for one more block: the table doubles when half full.
void ReserveBlock(WriterContext* w)
{
    RefTable& refs = *w->refs;
    if (refs.blocks != nullptr && (refs.blockCount + 1) * 2 <= refs.blockMask + 1)
        return;
    const size_t capacity = refs.blocks != nullptr ? (refs.blockMask + 1) * 2 : kFirstRefCapacity;
    RefBlockSlot* blocks = static_cast<RefBlockSlot*>(std::calloc(capacity, sizeof(RefBlockSlot)));
    if (blocks == nullptr)
        luaL_error(w->L, "Not enough memory to persist");
    if (refs.blocks != nullptr) {
        for (size_t i = 0; i <= refs.blockMask; ++i) {
            if (refs.blocks[i].entries != nullptr)
                *FindBlockSlot(blocks, capacity - 1, refs.blocks[i].key) = refs.blocks[i];
        }
    }
    std::free(refs.blocks);
    refs.blocks = blocks;
    refs.blockMask = capacity - 1;
}

// The entry of the value in the blocks, made on first use, or null for a
// value kept in the hash table. A block's key is its number (the address
// or the whole number without its low bits) doubled, plus one for numbers.
int32_t* BlockEntry(WriterContext* w, const TValue* o)
{
    uint64_t key;
    size_t index;
    if (iscollectable(o)) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(gcvalue(o));
        if (address % kObjectAlignment != 0)
            return nullptr;
        key = static_cast<uint64_t>(address >> kPageBits) << 1;
        index = (address / kObjectAlignment) % kBlockEntries;
    } else if (ttisnumber(o)) {
        const lua_Number n = nvalue(o);
        if (!(n >= -kLargestBlockNumber && n <= kLargestBlockNumber))
            return nullptr;
        const int64_t whole = static_cast<int64_t>(n);
        if (static_cast<lua_Number>(whole) != n)
            return nullptr;
        key = (static_cast<uint64_t>(whole >> kBlockBits) << 1) | 1;
        index = static_cast<size_t>(whole) % kBlockEntries;
    } else {
        return nullptr;
    }
    RefTable& refs = *w->refs;
    RefBlockSlot* slot = FindBlockSlot(refs.blocks, refs.blockMask, key);
    if (slot->entries == nullptr) {
        if ((refs.blockCount + 1) * 2 > refs.blockMask + 1) {
            ReserveBlock(w);
            slot = FindBlockSlot(refs.blocks, refs.blockMask, key);
        }
        slot->key = key;
        slot->entries = NewBlock(w);
        refs.blockCount++;
    }
    return &slot->entries[index];
}

// Makes room for one more entry: the table doubles when three quarters full.
void ReserveRef(WriterContext* w)
{
    RefTable& refs = *w->refs;
    if (refs.slots != nullptr && (refs.used + 1) * 4 <= (refs.mask + 1) * 3)
        return;
    const size_t capacity = refs.slots != nullptr ? (refs.mask + 1) * 2 : kFirstRefCapacity;
    RefSlot* slots = static_cast<RefSlot*>(std::calloc(capacity, sizeof(RefSlot)));
    if (slots == nullptr)
        luaL_error(w->L, "Not enough memory to persist");
    if (refs.slots != nullptr) {
        for (size_t i = 0; i <= refs.mask; ++i) {
            const RefSlot& from = refs.slots[i];
            if (from.ref != 0)
                *FindRefSlot(slots, capacity - 1, from.bits, from.type) = from;
        }
    }
    std::free(refs.slots);
    refs.slots = slots;
    refs.mask = capacity - 1;
}

// Appends a collectable value to the anchors table.
void Anchor(WriterContext* w, const TValue* o)
{
    lua_State* L = w->L;
    Table* anchors = hvalue(StackSlot(L, kWriterAnchorsIndex));
    if (w->anchored >= anchors->sizearray) {
        if (w->anchored > INT_MAX / 2)
            luaL_error(L, "Too many values to persist");
        luaH_resizearray(L, anchors, std::max(2 * anchors->sizearray, 1024));
    }
    setobj2t(L, &anchors->array[w->anchored], o);
    // luaC_barriert, testing the table first: the value itself is then not
    // read here (a new table is white and stays so while the collector is
    // stopped).
    if (isblack(obj2gco(anchors)) && valiswhite(o))
        luaC_barrierback(L, anchors);
    ++w->anchored;
}

// Until Lua code runs, no value written can be freed: the collector is
// stopped, and only Lua code could start it again or take away a value's
// last reference. Lua code runs in "__persist" functions: before the first
// one is called, every collectable value written so far goes into the
// anchors table, and every one written later follows as it is written.
void StartAnchoring(WriterContext* w)
{
    if (w->anchoring)
        return;
    w->anchoring = true;
    const RefTable& refs = *w->refs;
    for (size_t i = 0; i <= refs.mask; ++i) {
        const RefSlot& slot = refs.slots[i];
        if (slot.ref == 0 || slot.type < LUA_TSTRING)
            continue;
        TValue o;
        o.value.gc = reinterpret_cast<GCObject*>(static_cast<uintptr_t>(slot.bits));
        o.tt = slot.type;
        Anchor(w, &o);
    }
    for (size_t i = 0; i <= refs.blockMask; ++i) {
        const RefBlockSlot& block = refs.blocks[i];
        if (block.entries == nullptr || (block.key & 1) != 0)
            continue;
        const uintptr_t page = static_cast<uintptr_t>(block.key >> 1) << kPageBits;
        for (size_t j = 0; j < kBlockEntries; ++j) {
            if (block.entries[j] == 0)
                continue;
            // The object's own header tells its type.
            GCObject* object = reinterpret_cast<GCObject*>(page + j * kObjectAlignment);
            TValue o;
            o.value.gc = object;
            o.tt = object->gch.tt;
            Anchor(w, &o);
        }
    }
}

// The reference number of the value, or 0 after giving it the next number
// (the caller writes it as a first occurrence).
int LookUpOrAddRef(WriterContext* w, const TValue* o)
{
    int32_t* entry = BlockEntry(w, o);
    if (entry != nullptr) {
        if (*entry != 0)
            return *entry;
        *entry = w->counter + 1;
    } else {
        uint64_t bits;
        int32_t type;
        RefKey(o, bits, type);
        RefTable& refs = *w->refs;
        RefSlot* slot = FindRefSlot(refs.slots, refs.mask, bits, type);
        if (slot->ref != 0)
            return slot->ref;
        if ((refs.used + 1) * 4 > (refs.mask + 1) * 3) {
            ReserveRef(w);
            slot = FindRefSlot(refs.slots, refs.mask, bits, type);
        }
        slot->bits = bits;
        slot->type = type;
        slot->ref = w->counter + 1;
        refs.used++;
    }
    if (w->anchoring && iscollectable(o))
        Anchor(w, o);
    return 0;
}

void Flush(WriterContext* w)
{
    if (w->used == 0)
        return;
    const size_t size = w->used;
    w->used = 0;
    if (w->writer(w->L, w->buffer, size, w->ud) != 0)
        luaL_error(w->L, "Error writing script state");
}

// Room for a few more bytes in the buffer.
char* Room(WriterContext* w, size_t size)
{
    if (sizeof(w->buffer) - w->used < size)
        Flush(w);
    return w->buffer + w->used;
}

void WriteBytes(WriterContext* w, const void* data, size_t size)
{
    if (size >= sizeof(w->buffer)) {
        Flush(w);
        if (w->writer(w->L, data, size, w->ud) != 0)
            luaL_error(w->L, "Error writing script state");
        return;
    }
    std::memcpy(Room(w, size), data, size);
    w->used += size;
}

void WriteI32(WriterContext* w, int32_t value)
{
    std::memcpy(Room(w, sizeof(value)), &value, sizeof(value));
    w->used += sizeof(value);
}

void WriteI32Pair(WriterContext* w, int32_t first, int32_t second)
{
    char* p = Room(w, 2 * sizeof(int32_t));
    std::memcpy(p, &first, sizeof(first));
    std::memcpy(p + sizeof(first), &second, sizeof(second));
    w->used += 2 * sizeof(int32_t);
}

void WriteU32(WriterContext* w, uint32_t value)
{
    WriteBytes(w, &value, sizeof(value));
}

void WriteU8(WriterContext* w, uint8_t value)
{
    WriteBytes(w, &value, sizeof(value));
}

void PersistValue(WriterContext* w);

// Nil, booleans, light userdata, numbers and strings: values written from
// where they lie, without a stack slot, and with no Lua code run.
bool IsPlain(const TValue* o)
{
    return ttype(o) <= LUA_TSTRING;
}

void EnterValue(WriterContext* w)
{
    if (++w->depth > kMaxNesting)
        luaL_error(w->L, "Value nesting too deep to persist");
}

// Writes the start of a value record. Nil, a value written before and a
// permanent value are then complete (false); otherwise (true) the value's
// type and contents are to follow. A NaN cannot be a table key: it is
// written as a fresh value each time. Any other value is looked up once,
// which finds its number or makes its slot in the reference table.
bool BeginRecord(WriterContext* w, const TValue* o)
{
    lua_State* L = w->L;
    const int type = ttype(o);
    if (type == LUA_TNIL) {
        WriteI32Pair(w, 0, 0);
        return false;
    }
    if (w->counter == INT_MAX)
        luaL_error(L, "Too many values to persist");
    const bool nan = IsNaN(o);
    if (!nan) {
        const int known = LookUpOrAddRef(w, o);
        if (known != 0) {
            WriteI32Pair(w, 0, known);
            return false;
        }
    }
    WriteI32Pair(w, 1, ++w->counter);
    if (nan || type == LUA_TPROTO || type == LUA_TUPVAL)
        return true;
    const TValue* name = luaH_get(hvalue(StackSlot(L, kWriterPermsIndex)), o);
    if (ttisnil(name))
        return true;
    WriteI32(w, kTypePermanent);
    if (L->stack_last - L->top <= 6)
        luaL_checkstack(L, 6, "value nesting too deep to persist");
    PushRaw(L, name);
    PersistValue(w);
    lua_pop(L, 1);
    return false;
}

// Writes a plain value (see IsPlain), which stays where it is meanwhile.
void PersistPlain(WriterContext* w, const TValue* o)
{
    EnterValue(w);
    if (BeginRecord(w, o)) {
        const int type = ttype(o);
        WriteI32(w, type);
        switch (type) {
        case LUA_TBOOLEAN:
            WriteI32(w, bvalue(o) != 0 ? 1 : 0);
            break;
        case LUA_TLIGHTUSERDATA:
            WriteU32(w, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pvalue(o))));
            break;
        case LUA_TNUMBER: {
            const lua_Number n = nvalue(o);
            WriteBytes(w, &n, sizeof(n));
            break;
        }
        case LUA_TSTRING: {
            const TString* s = rawtsvalue(o);
            if (s->tsv.len > UINT32_MAX)
                luaL_error(w->L, "String too long to persist");
            WriteU32(w, static_cast<uint32_t>(s->tsv.len));
            WriteBytes(w, getstr(s), s->tsv.len);
            break;
        }
        default:
            luaL_error(w->L, "Unknown value type %d", type);
        }
    }
    --w->depth;
}

// ------------------------------------------------- where a refused value lies

// The search for the place where the writer met a value it refuses: the
// steps from the root to the value, found by walking the values as the
// writer does (metatable, then pairs; upvalues, then environment; a
// coroutine's stack), passing permanents by. It reads Lua's structures and
// runs no Lua code.
struct RefusedSearch {
    lua_State* L;
    const Table* perms;
    const GCObject* culprit;
    std::unordered_set<const GCObject*> seen;
    std::vector<std::string> steps;
};

bool IsIdentifier(const char* text, size_t length)
{
    if (length == 0 || length > 40 || std::isdigit(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 0; i < length; ++i)
        if (!std::isalnum(static_cast<unsigned char>(text[i])) && text[i] != '_')
            return false;
    return true;
}

std::string KeyStep(const TValue* key)
{
    if (ttisstring(key)) {
        const TString* s = rawtsvalue(key);
        if (IsIdentifier(getstr(s), s->tsv.len))
            return std::string(getstr(s), s->tsv.len);
        return "[\"" + std::string(getstr(s), std::min<size_t>(s->tsv.len, 40)) + "\"]";
    }
    if (ttisnumber(key)) {
        char text[64];
        std::snprintf(text, sizeof(text), "[%.14g]", nvalue(key));
        return text;
    }
    if (ttisboolean(key))
        return bvalue(key) != 0 ? "[true]" : "[false]";
    return std::string("[") + luaT_typenames[ttype(key)] + "]";
}

// The field of a metatable under a name, found without making a string.
const TValue* RawField(const Table* t, const char* name)
{
    for (int i = 0; i < sizenode(t); ++i) {
        const Node* node = gnode(t, i);
        const TValue* key = key2tval(node);
        if (ttisstring(key) && std::strcmp(getstr(rawtsvalue(key)), name) == 0)
            return gval(node);
    }
    return nullptr;
}

// A metatable whose "__persist" is a function: what is written is what the
// function gives, which the search cannot know.
bool RebuiltByFunction(const Table* metatable)
{
    if (metatable == nullptr)
        return false;
    const TValue* persist = RawField(metatable, "__persist");
    return persist != nullptr && ttisfunction(persist);
}

bool SearchValue(RefusedSearch& s, const TValue* o, int depth);

bool SearchStep(RefusedSearch& s, const TValue* o, int depth, std::string step)
{
    s.steps.push_back(std::move(step));
    if (SearchValue(s, o, depth + 1))
        return true;
    s.steps.pop_back();
    return false;
}

bool SearchTable(RefusedSearch& s, Table* t, int depth)
{
    if (RebuiltByFunction(t->metatable))
        return false;
    if (t->metatable != nullptr) {
        TValue mt;
        sethvalue(s.L, &mt, t->metatable);
        if (SearchStep(s, &mt, depth, "metatable"))
            return true;
    }
    for (int i = 0; i < t->sizearray; ++i) {
        TValue key;
        setnvalue(&key, static_cast<lua_Number>(i + 1));
        if (SearchStep(s, &t->array[i], depth, KeyStep(&key)))
            return true;
    }
    for (int i = 0; i < sizenode(t); ++i) {
        const Node* node = gnode(t, i);
        if (ttisnil(gval(node)))
            continue;
        if (SearchStep(s, key2tval(node), depth, "key " + KeyStep(key2tval(node))))
            return true;
        if (SearchStep(s, gval(node), depth, KeyStep(key2tval(node))))
            return true;
    }
    return false;
}

bool SearchFunction(RefusedSearch& s, Closure* cl, int depth)
{
    if (cl->c.isC)
        return false;
    const Proto* p = cl->l.p;
    for (int i = 0; i < cl->l.nupvalues; ++i) {
        const char* name = p != nullptr && i < p->sizeupvalues && p->upvalues[i] != nullptr ? getstr(p->upvalues[i])
                                                                                            : "?";
        if (SearchStep(s, cl->l.upvals[i]->v, depth, std::string("upvalue ") + name))
            return true;
    }
    if (cl->l.env != hvalue(gt(s.L))) {
        TValue env;
        sethvalue(s.L, &env, cl->l.env);
        return SearchStep(s, &env, depth, "environment");
    }
    return false;
}

bool SearchValue(RefusedSearch& s, const TValue* o, int depth)
{
    if (!iscollectable(o))
        return false;
    const GCObject* gc = gcvalue(o);
    if (gc == s.culprit)
        return true;
    if (depth > kMaxNesting || !ttisnil(luaH_get(const_cast<Table*>(s.perms), o)) || !s.seen.insert(gc).second)
        return false;
    switch (ttype(o)) {
    case LUA_TTABLE:
        return SearchTable(s, hvalue(o), depth);
    case LUA_TFUNCTION:
        return SearchFunction(s, clvalue(o), depth);
    case LUA_TUSERDATA: {
        Table* metatable = uvalue(o)->metatable;
        if (metatable == nullptr || RebuiltByFunction(metatable))
            return false;
        TValue mt;
        sethvalue(s.L, &mt, metatable);
        return SearchStep(s, &mt, depth, "metatable");
    }
    case LUA_TTHREAD: {
        lua_State* T = thvalue(o);
        for (StkId slot = T->stack; slot < T->top; ++slot)
            if (SearchStep(s, slot, depth, "stack slot " + std::to_string(slot - T->stack)))
                return true;
        return false;
    }
    default:
        return false;
    }
}

// Where the value on top lies, as "a > upvalue b > [2]", into place;
// empty when the search does not find it (a value that a "__persist"
// function gave).
void FindRefusedPlace(lua_State* L, std::string& place)
{
    place.clear();
    try {
        RefusedSearch s{L, hvalue(StackSlot(L, kWriterPermsIndex)), gcvalue(L->top - 1), {}, {}};
        if (!SearchValue(s, StackSlot(L, kWriterRootIndex), 0))
            return;
        for (const std::string& step : s.steps)
            place += (place.empty() ? "" : " > ") + step;
        if (place.empty())
            place = "the root";
    } catch (...) {
        place.clear();
    }
}

// Raises the message about the value on top, followed by where it lies.
// The place is kept in a buffer that outlives the raise, which skips the
// destructors of the frames it leaves.
[[noreturn]] void RaiseRefused(WriterContext* w, const char* message)
{
    static std::string place;
    lua_State* L = w->L;
    place.clear();
    if (iscollectable(L->top - 1) && lua_gettop(L) >= kWriterRootIndex)
        FindRefusedPlace(L, place);
    if (!place.empty())
        lua_pushfstring(L, "%s (at %s)", message, place.c_str());
    else
        lua_pushstring(L, message);
    lua_error(L);
    std::abort(); // lua_error does not return
}

// Answers whether the value on top is to be written literally; otherwise
// its rebuild function has been written already.
bool PersistSpecial(WriterContext* w, bool defaultsAllowed)
{
    lua_State* L = w->L;
    if (!lua_getmetatable(L, -1)) {
        if (!defaultsAllowed)
            RaiseRefused(w, "Type not literally persistable by default");
        WriteI32(w, 0);
        return true;
    }
    lua_pushstring(L, "__persist");
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        if (!defaultsAllowed)
            RaiseRefused(w, "Type not literally persistable by default");
        WriteI32(w, 0);
        return true;
    }
    if (lua_isboolean(L, -1)) {
        const bool allowed = lua_toboolean(L, -1) != 0;
        lua_pop(L, 2);
        if (!allowed)
            RaiseRefused(w, "Metatable forbade persistence");
        WriteI32(w, 0);
        return true;
    }
    if (!lua_isfunction(L, -1))
        luaL_error(L, "__persist not nil, boolean, or function");
    lua_remove(L, -2);    // [value, fn]
    lua_pushvalue(L, -2); // [value, fn, value]
    StartAnchoring(w);
    lua_call(L, 1, 1); // [value, rebuild]
    if (!lua_isfunction(L, -1))
        luaL_error(L, "__persist function did not return a function");
    WriteI32(w, 1);
    PersistValue(w);
    lua_pop(L, 1);
    return false;
}

void PersistTable(WriterContext* w)
{
    lua_State* L = w->L;
    if (!PersistSpecial(w, true))
        return;
    if (!lua_getmetatable(L, -1))
        lua_pushnil(L);
    PersistValue(w);
    lua_pop(L, 1);
    // The pairs in lua_next's order: the array part, then the hash part.
    // The table is looked at afresh for each pair, since a "__persist"
    // function run meanwhile may have changed it. Pairs of plain values are
    // written where they lie; others go on the stack first, where they stay
    // alive whatever Lua code runs while they are written.
    const int index = lua_gettop(L);
    for (int i = 0;; ++i) {
        const Table* t = hvalue(StackSlot(L, index));
        TValue key;
        const TValue* value;
        if (i < t->sizearray) {
            value = &t->array[i];
            if (ttisnil(value))
                continue;
            setnvalue(&key, static_cast<lua_Number>(i + 1));
        } else if (i - t->sizearray < sizenode(t)) {
            const Node* node = gnode(t, i - t->sizearray);
            value = gval(node);
            if (ttisnil(value))
                continue;
            key = *key2tval(node);
        } else {
            break;
        }
        if (IsPlain(&key) && IsPlain(value)) {
            // The value waits on the stack: a permanent key's name may run
            // Lua code.
            PushRaw(L, value);
            PersistPlain(w, &key);
            PersistPlain(w, L->top - 1);
            L->top--;
            continue;
        }
        PushRaw(L, &key);
        PushRaw(L, value);
        lua_pushvalue(L, -2);
        PersistValue(w); // key
        lua_pop(L, 1);
        PersistValue(w); // value
        lua_pop(L, 2);
    }
    lua_pushnil(L);
    PersistValue(w); // end mark
    lua_pop(L, 1);
}

void PersistUserdata(WriterContext* w)
{
    lua_State* L = w->L;
    if (!PersistSpecial(w, false))
        return;
    const size_t length = lua_objlen(L, -1);
    if (length > UINT32_MAX)
        luaL_error(L, "Userdata too large to persist");
    WriteU32(w, static_cast<uint32_t>(length));
    WriteBytes(w, lua_touserdata(L, -1), length);
    if (!lua_getmetatable(L, -1))
        lua_pushnil(L);
    PersistValue(w);
    lua_pop(L, 1);
}

void PersistFunction(WriterContext* w)
{
    lua_State* L = w->L;
    const int index = lua_gettop(L);
    Closure* cl = clvalue(StackSlot(L, index));
    if (cl->c.isC)
        RaiseRefused(w, "Attempt to persist a C function");
    Proto* p = cl->l.p;
    if (p->nups != cl->l.nupvalues)
        luaL_error(L, "Inconsistent closure");
    const int nups = p->nups;
    WriteU8(w, static_cast<uint8_t>(nups));
    PushProto(L, p);
    PersistValue(w);
    lua_pop(L, 1);
    for (int i = 0; i < nups; ++i) {
        PushUpval(L, clvalue(StackSlot(L, index))->l.upvals[i]);
        PersistValue(w);
        lua_pop(L, 1);
    }
    lua_getfenv(L, index);
    if (lua_rawequal(L, -1, LUA_GLOBALSINDEX)) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    PersistValue(w);
    lua_pop(L, 1);
}

void PersistUpvalue(WriterContext* w)
{
    lua_State* L = w->L;
    UpVal* uv = gco2uv(gcvalue(L->top - 1));
    PushRaw(L, uv->v);
    PersistValue(w);
    lua_pop(L, 1);
}

void PushString(lua_State* L, TString* s, const char* fallback)
{
    if (s != nullptr) {
        setsvalue2s(L, L->top, s);
        L->top++;
    } else {
        lua_pushstring(L, fallback);
    }
}

void PersistProto(WriterContext* w)
{
    lua_State* L = w->L;
    Proto* p = gco2p(gcvalue(L->top - 1));
    WriteI32(w, p->sizek);
    for (int i = 0; i < p->sizek; ++i) {
        PushRaw(L, &p->k[i]);
        PersistValue(w);
        lua_pop(L, 1);
    }
    WriteI32(w, p->sizep);
    for (int i = 0; i < p->sizep; ++i) {
        PushProto(L, p->p[i]);
        PersistValue(w);
        lua_pop(L, 1);
    }
    WriteI32(w, p->sizecode);
    WriteBytes(w, p->code, sizeof(Instruction) * static_cast<size_t>(p->sizecode));
    WriteI32(w, p->sizeupvalues);
    for (int i = 0; i < p->sizeupvalues; ++i) {
        PushString(L, p->upvalues[i], "");
        PersistValue(w);
        lua_pop(L, 1);
    }
    WriteI32(w, p->sizelocvars);
    for (int i = 0; i < p->sizelocvars; ++i) {
        PushString(L, p->locvars[i].varname, "");
        PersistValue(w);
        lua_pop(L, 1);
        WriteI32(w, p->locvars[i].startpc);
        WriteI32(w, p->locvars[i].endpc);
    }
    PushString(L, p->source, "=?");
    PersistValue(w);
    lua_pop(L, 1);
    WriteI32(w, p->sizelineinfo);
    if (p->sizelineinfo != 0)
        WriteBytes(w, p->lineinfo, sizeof(int) * static_cast<size_t>(p->sizelineinfo));
    WriteI32(w, p->linedefined);
    WriteI32(w, p->lastlinedefined);
    WriteU8(w, p->nups);
    WriteU8(w, p->numparams);
    WriteU8(w, p->is_vararg);
    WriteU8(w, p->maxstacksize);
}

// The n-th open upvalue of a thread, or null. Walked afresh each time,
// since code run while writing may close upvalues.
UpVal* OpenUpvalueAt(lua_State* T, int n)
{
    GCObject* o = T->openupval;
    for (int i = 0; o != nullptr && i < n; ++i)
        o = o->gch.next;
    return o != nullptr ? gco2uv(o) : nullptr;
}

void PersistThread(WriterContext* w)
{
    lua_State* L = w->L;
    const int index = lua_gettop(L);
    lua_State* T = thvalue(StackSlot(L, index));
    if (T == L)
        RaiseRefused(w, "Can't persist currently running thread");

    const int slots = static_cast<int>(T->top - T->stack);
    WriteI32(w, slots);
    for (int i = 0; i < slots; ++i) {
        T = thvalue(StackSlot(L, index));
        if (i < T->top - T->stack)
            PushRaw(L, T->stack + i);
        else
            lua_pushnil(L);
        PersistValue(w);
        lua_pop(L, 1);
    }

    T = thvalue(StackSlot(L, index));
    const int records = static_cast<int>(T->ci - T->base_ci) + 1;
    WriteI32(w, records);
    for (int i = 0; i < records; ++i) {
        const CallInfo* ci = T->base_ci + i;
        WriteI32(w, static_cast<int32_t>(ci->base - T->stack));
        WriteI32(w, static_cast<int32_t>(ci->func - T->stack));
        WriteI32(w, static_cast<int32_t>(ci->top - T->stack));
        // Lua never sets the first record's expected result count; the
        // reader ignores it, and the stream gets a fixed value in place of
        // whatever the memory held.
        WriteI32(w, i > 0 ? ci->nresults : 0);
        int32_t pc = 0;
        if (i > 0 && ttisfunction(ci->func) && !clvalue(ci->func)->c.isC) {
            const Instruction* saved = (ci == T->ci) ? T->savedpc : ci->savedpc;
            pc = static_cast<int32_t>(saved - clvalue(ci->func)->l.p->code);
        }
        WriteI32(w, pc);
    }
    WriteU8(w, T->status);
    WriteI32(w, static_cast<int32_t>(T->base - T->stack));
    WriteI32(w, static_cast<int32_t>(T->top - T->stack));
    WriteI32(w, static_cast<int32_t>(T->errfunc));

    for (int n = 0;; ++n) {
        T = thvalue(StackSlot(L, index));
        UpVal* uv = OpenUpvalueAt(T, n);
        if (uv == nullptr)
            break;
        PushUpval(L, uv);
        PersistValue(w);
        lua_pop(L, 1);
        T = thvalue(StackSlot(L, index));
        WriteI32(w, static_cast<int32_t>(uv->v - T->stack));
    }
    lua_pushnil(L);
    PersistValue(w);
    lua_pop(L, 1);
}

void PersistValue(WriterContext* w)
{
    lua_State* L = w->L;
    if (IsPlain(L->top - 1)) {
        PersistPlain(w, L->top - 1);
        return;
    }
    EnterValue(w);
    if (L->stack_last - L->top <= 6)
        luaL_checkstack(L, 6, "value nesting too deep to persist");
    if (!BeginRecord(w, L->top - 1)) {
        --w->depth;
        return;
    }
    const int type = ttype(L->top - 1);
    WriteI32(w, type);
    switch (type) {
    case LUA_TTABLE:
        PersistTable(w);
        break;
    case LUA_TFUNCTION:
        PersistFunction(w);
        break;
    case LUA_TUSERDATA:
        PersistUserdata(w);
        break;
    case LUA_TTHREAD:
        PersistThread(w);
        break;
    case LUA_TPROTO:
        PersistProto(w);
        break;
    case LUA_TUPVAL:
        PersistUpvalue(w);
        break;
    default:
        luaL_error(L, "Unknown value type %d", type);
    }
    --w->depth;
}

// ------------------------------------------------------------------ reader

// What a value record may hold at a given place of the stream.
enum Kind {
    kAny,       // any script value, nil included
    kConstant,  // nil, boolean, number or string (prototype constants, permanent names)
    kString,    // a string
    kProto,     // a prototype
    kUpval,     // an upvalue box
    kOpenUpval, // an upvalue box or nil (a thread's open upvalues)
};

struct ReaderJob {
    lua_Reader reader; // null: the input lies in memory
    void* ud;
    const char* data;
    size_t size;
};

struct ReaderContext {
    lua_State* L;
    const unsigned char* data; // inside the input string on the stack
    size_t left;
    int counter;
    int depth;
    Proto* placeholder; // prototype of upvalue boxes and closures in the making
    UpVal* nilUpval;    // upvalue of closures in the making
};

// Stack layout of the reading function (absolute indices).
const int kPermsIndex = 1;
const int kRefsIndex = 2;

[[noreturn]] void Damaged(ReaderContext* r, const char* what)
{
    luaL_error(r->L, "Damaged script state (%s)", what);
    // luaL_error does not return; this keeps the compiler convinced.
    std::abort();
}

void NeedBytes(ReaderContext* r, size_t count)
{
    if (r->left < count)
        Damaged(r, "unexpected end of data");
}

// A count of records that follow, each at least minBytes long.
void CheckCount(ReaderContext* r, int32_t count, int32_t maximum, size_t minBytes)
{
    if (count < 0 || count > maximum || static_cast<size_t>(count) > r->left / minBytes)
        Damaged(r, "bad count");
}

void ReadBytes(ReaderContext* r, void* out, size_t count)
{
    NeedBytes(r, count);
    if (count != 0)
        std::memcpy(out, r->data, count);
    r->data += count;
    r->left -= count;
}

int32_t ReadI32(ReaderContext* r)
{
    int32_t value;
    ReadBytes(r, &value, sizeof(value));
    return value;
}

uint32_t ReadU32(ReaderContext* r)
{
    uint32_t value;
    ReadBytes(r, &value, sizeof(value));
    return value;
}

uint8_t ReadU8(ReaderContext* r)
{
    uint8_t value;
    ReadBytes(r, &value, sizeof(value));
    return value;
}

bool IsBox(ReaderContext* r, const TValue* o)
{
    return ttisfunction(o) && !clvalue(o)->c.isC && clvalue(o)->l.p == r->placeholder;
}

bool TypeAllowed(int kind, int32_t type)
{
    switch (kind) {
    case kAny:
        return (type >= LUA_TBOOLEAN && type <= LUA_TTHREAD) || type == kTypePermanent;
    case kConstant:
        return type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING || type == kTypePermanent;
    case kString:
        return type == LUA_TSTRING || type == kTypePermanent;
    case kProto:
        return type == kTypeProto;
    case kUpval:
    case kOpenUpval:
        return type == kTypeUpval;
    }
    return false;
}

void CheckKind(ReaderContext* r, int kind)
{
    const TValue* o = r->L->top - 1;
    bool ok = false;
    switch (kind) {
    case kAny:
        ok = ttype(o) <= LUA_TTHREAD && !IsBox(r, o);
        break;
    case kConstant:
        ok = ttisnil(o) || ttisboolean(o) || ttisnumber(o) || ttisstring(o);
        break;
    case kString:
        ok = ttisstring(o);
        break;
    case kProto:
        ok = ttype(o) == LUA_TPROTO;
        break;
    case kUpval:
        ok = IsBox(r, o);
        break;
    case kOpenUpval:
        ok = ttisnil(o) || IsBox(r, o);
        break;
    }
    if (!ok)
        Damaged(r, "value of the wrong kind");
}

// The value on top becomes reference number ref. The reference table keeps
// the values in its array part, which grows here directly, by doubling.
void Register(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    Table* refs = hvalue(StackSlot(L, kRefsIndex));
    if (ref > refs->sizearray) {
        const int size = refs->sizearray > INT_MAX / 2 ? INT_MAX : std::max(2 * refs->sizearray, 1024);
        luaH_resizearray(L, refs, std::max(size, ref));
    }
    const TValue* value = L->top - 1;
    setobj2t(L, &refs->array[ref - 1], value);
    luaC_barriert(L, refs, value);
}

// Pushes the value of reference number ref, nil while it has none.
void PushReference(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    const Table* refs = hvalue(StackSlot(L, kRefsIndex));
    if (ref <= refs->sizearray)
        PushRaw(L, &refs->array[ref - 1]);
    else
        lua_pushnil(L);
}

// A name kept by a prototype: the text up to the first zero byte.
TString* MakeName(lua_State* L)
{
    TString* s = rawtsvalue(L->top - 1);
    const char* text = getstr(s);
    if (std::strlen(text) != s->tsv.len)
        s = luaS_new(L, text);
    return s;
}

void UnpersistValue(ReaderContext* r, int kind);

void CallRebuildFunction(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    UnpersistValue(r, kAny);
    if (!lua_isfunction(L, -1))
        Damaged(r, "rebuild function expected");
    lua_call(L, 0, 1);
    Register(r, ref);
}

void UnpersistTable(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    const int32_t special = ReadI32(r);
    if (special == 1) {
        CallRebuildFunction(r, ref);
        return;
    }
    if (special != 0)
        Damaged(r, "bad special flag");
    lua_newtable(L);
    Register(r, ref);
    UnpersistValue(r, kAny);
    if (lua_istable(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
    for (;;) {
        UnpersistValue(r, kAny);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        UnpersistValue(r, kAny);
        lua_rawset(L, -3);
    }
}

void UnpersistUserdata(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    const int32_t special = ReadI32(r);
    if (special == 1) {
        CallRebuildFunction(r, ref);
        return;
    }
    if (special != 0)
        Damaged(r, "bad special flag");
    const uint32_t length = ReadU32(r);
    NeedBytes(r, length);
    void* block = lua_newuserdata(L, length);
    Register(r, ref);
    ReadBytes(r, block, length);
    UnpersistValue(r, kAny);
    if (lua_istable(L, -1) || lua_isnil(L, -1))
        lua_setmetatable(L, -2);
    else
        lua_pop(L, 1);
}

void UnpersistFunction(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    const int nups = ReadU8(r);
    if (nups > LUAI_MAXUPVALUES)
        Damaged(r, "too many upvalues");
    Closure* cl = luaF_newLclosure(L, nups, hvalue(gt(L)));
    cl->l.p = r->placeholder;
    for (int i = 0; i < nups; ++i)
        cl->l.upvals[i] = r->nilUpval;
    setclvalue(L, L->top, cl);
    L->top++;
    Register(r, ref);

    UnpersistValue(r, kProto);
    Proto* p = gco2p(gcvalue(L->top - 1));
    if (p->nups != nups)
        Damaged(r, "upvalue count does not match the prototype");
    cl->l.p = p;
    luaC_objbarrier(L, cl, p);
    lua_pop(L, 1);

    for (int i = 0; i < nups; ++i) {
        UnpersistValue(r, kUpval);
        UpVal* uv = clvalue(L->top - 1)->l.upvals[0];
        cl->l.upvals[i] = uv;
        luaC_objbarrier(L, cl, uv);
        lua_pop(L, 1);
    }

    UnpersistValue(r, kAny);
    if (lua_istable(L, -1))
        lua_setfenv(L, -2);
    else if (lua_isnil(L, -1))
        lua_pop(L, 1);
    else
        Damaged(r, "bad function environment");
}

void UnpersistUpvalue(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    // The upvalue is created right before its box, so that the box follows
    // it directly in the collector's object list (see OpenUpvalue).
    UpVal* uv = luaF_newupval(L);
    Closure* box = luaF_newLclosure(L, 1, hvalue(gt(L)));
    box->l.p = r->placeholder;
    box->l.upvals[0] = uv;
    setclvalue(L, L->top, box);
    L->top++;
    Register(r, ref);
    UnpersistValue(r, kAny);
    // An upvalue reopened meanwhile (by a thread read inside its own value)
    // reads its thread's stack slot instead.
    if (uv->v == &uv->u.value) {
        setobj(L, uv->v, L->top - 1);
        luaC_barrier(L, uv, L->top - 1);
    }
    lua_pop(L, 1);
}

void UnpersistProto(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    Proto* p = luaF_newproto(L);
    PushProto(L, p);

    // Every array is sized and cleared before it is filled, so that the
    // collector can walk the prototype at any moment.
    const int32_t constants = ReadI32(r);
    CheckCount(r, constants, MAXARG_Bx, 8);
    p->k = luaM_newvector(L, constants, TValue);
    for (int i = 0; i < constants; ++i)
        setnilvalue(&p->k[i]);
    p->sizek = constants;
    for (int i = 0; i < constants; ++i) {
        UnpersistValue(r, kConstant);
        setobj(L, &p->k[i], L->top - 1);
        luaC_barrier(L, p, L->top - 1);
        lua_pop(L, 1);
    }

    const int32_t protos = ReadI32(r);
    CheckCount(r, protos, MAXARG_Bx, 8);
    p->p = luaM_newvector(L, protos, Proto*);
    for (int i = 0; i < protos; ++i)
        p->p[i] = nullptr;
    p->sizep = protos;
    for (int i = 0; i < protos; ++i) {
        UnpersistValue(r, kProto);
        p->p[i] = gco2p(gcvalue(L->top - 1));
        luaC_objbarrier(L, p, p->p[i]);
        lua_pop(L, 1);
    }

    const int32_t code = ReadI32(r);
    CheckCount(r, code, INT_MAX / static_cast<int32_t>(sizeof(Instruction)), sizeof(Instruction));
    if (code < 1)
        Damaged(r, "empty function");
    p->code = luaM_newvector(L, code, Instruction);
    p->sizecode = code;
    ReadBytes(r, p->code, sizeof(Instruction) * static_cast<size_t>(code));

    const int32_t upvalueNames = ReadI32(r);
    CheckCount(r, upvalueNames, LUAI_MAXUPVALUES, 8);
    p->upvalues = luaM_newvector(L, upvalueNames, TString*);
    for (int i = 0; i < upvalueNames; ++i)
        p->upvalues[i] = nullptr;
    p->sizeupvalues = upvalueNames;
    for (int i = 0; i < upvalueNames; ++i) {
        UnpersistValue(r, kString);
        p->upvalues[i] = MakeName(L);
        luaC_objbarrier(L, p, p->upvalues[i]);
        lua_pop(L, 1);
    }

    const int32_t locals = ReadI32(r);
    CheckCount(r, locals, SHRT_MAX, 16);
    p->locvars = luaM_newvector(L, locals, LocVar);
    for (int i = 0; i < locals; ++i) {
        p->locvars[i].varname = nullptr;
        p->locvars[i].startpc = 0;
        p->locvars[i].endpc = 0;
    }
    p->sizelocvars = locals;
    for (int i = 0; i < locals; ++i) {
        UnpersistValue(r, kString);
        p->locvars[i].varname = MakeName(L);
        luaC_objbarrier(L, p, p->locvars[i].varname);
        lua_pop(L, 1);
        p->locvars[i].startpc = ReadI32(r);
        p->locvars[i].endpc = ReadI32(r);
        if (p->locvars[i].startpc < 0 || p->locvars[i].startpc > p->locvars[i].endpc
            || p->locvars[i].endpc > p->sizecode)
            Damaged(r, "bad local variable range");
    }

    UnpersistValue(r, kString);
    p->source = MakeName(L);
    luaC_objbarrier(L, p, p->source);
    lua_pop(L, 1);

    const int32_t lines = ReadI32(r);
    if (lines != 0 && lines != p->sizecode)
        Damaged(r, "bad line information");
    NeedBytes(r, sizeof(int) * static_cast<size_t>(lines));
    if (lines != 0) {
        p->lineinfo = luaM_newvector(L, lines, int);
        p->sizelineinfo = lines;
        ReadBytes(r, p->lineinfo, sizeof(int) * static_cast<size_t>(lines));
    }

    p->linedefined = ReadI32(r);
    p->lastlinedefined = ReadI32(r);
    p->nups = ReadU8(r);
    p->numparams = ReadU8(r);
    p->is_vararg = ReadU8(r);
    p->maxstacksize = ReadU8(r);

    if (p->nups > LUAI_MAXUPVALUES || (p->sizeupvalues != 0 && p->sizeupvalues != p->nups))
        Damaged(r, "bad upvalue count");
    if ((p->is_vararg & ~(VARARG_HASARG | VARARG_ISVARARG | VARARG_NEEDSARG)) != 0)
        Damaged(r, "bad vararg flags");
    if (p->numparams > p->maxstacksize)
        Damaged(r, "bad parameter count");
    // Lua's own byte-code verifier: operands, jumps, registers and constants
    // stay inside the function.
    if (!luaG_checkcode(p))
        Damaged(r, "invalid byte code");
    Register(r, ref);
}

struct SavedCall {
    int32_t base;
    int32_t func;
    int32_t top;
    int32_t nresults;
    int32_t pc;
};

bool IsLuaFunction(const TValue* o)
{
    return ttisfunction(o) && !clvalue(o)->c.isC;
}

// Checks a thread's call records against its slots (slot i is at
// StackSlot(L, firstSlot + i)). Returns the highest top slot.
int ValidateThread(ReaderContext* r, int firstSlot, int slots, const SavedCall* calls, int records, int status,
    int32_t base, int32_t top, int32_t errfunc)
{
    lua_State* L = r->L;
    if (status < 0 || status > LUA_ERRERR)
        Damaged(r, "bad thread status");
    if (top != slots)
        Damaged(r, "bad thread top");
    if (calls[0].func != 0 || calls[0].base != 1 || calls[0].top < 1)
        Damaged(r, "bad thread base record");
    // Below the first call lies the thread's own slot, nil in every thread:
    // the debug library would take a function there for a Lua caller and
    // read its saved instruction, which the base record has none of.
    if (!ttisnil(StackSlot(L, firstSlot)))
        Damaged(r, "bad thread base record");

    const int limit = slots + LUAI_MAXCSTACK;
    int highest = slots;
    for (int i = 0; i < records; ++i) {
        const SavedCall& c = calls[i];
        if (c.func < 0 || c.base <= c.func || c.top < c.base || c.top > limit)
            Damaged(r, "bad call record");
        if (c.top > highest)
            highest = c.top;
        // The first record's expected result count is never used.
        if (i == 0)
            continue;
        if (c.nresults < LUA_MULTRET || c.nresults > LUAI_MAXCSTACK)
            Damaged(r, "bad call record");
        if (c.func < calls[i - 1].base || c.func >= slots)
            Damaged(r, "bad call record");
        const TValue* f = StackSlot(L, firstSlot + c.func);
        if (!ttisfunction(f))
            Damaged(r, "call record without a function");
        if (!IsLuaFunction(f))
            continue;
        const Proto* p = clvalue(f)->l.p;
        const bool current = (i == records - 1);
        if (c.pc < (current ? 0 : 1) || c.pc >= p->sizecode)
            Damaged(r, "bad saved instruction");
        if (p->is_vararg ? (c.base < c.func + 1 + p->numparams) : (c.base != c.func + 1))
            Damaged(r, "bad call record");
        if (!current && c.top != c.base + p->maxstacksize)
            Damaged(r, "bad call record");
    }
    const SavedCall& last = calls[records - 1];
    if (base < last.base || base > top)
        Damaged(r, "bad thread base");
    if (errfunc != 0
        && (errfunc < 0 || errfunc % static_cast<int32_t>(sizeof(TValue)) != 0
            || errfunc / static_cast<int32_t>(sizeof(TValue)) >= slots))
        Damaged(r, "bad error function");

    // A thread that can be resumed must look exactly like one that yielded
    // (or one that has not started), since resuming trusts its records.
    const bool fresh = (status == 0 && records == 1);
    if (fresh && (base != 1 || errfunc != 0))
        Damaged(r, "bad coroutine");
    if (status == LUA_YIELD) {
        // The yielding C function sits on top of at least the coroutine's
        // own Lua function, to which resuming returns.
        if (records < 3 || errfunc != 0 || IsLuaFunction(StackSlot(L, firstSlot + last.func)) || last.top < slots)
            Damaged(r, "bad suspended coroutine");
        if (calls[1].nresults != LUA_MULTRET)
            Damaged(r, "bad suspended coroutine");
        for (int i = 1; i < records - 1; ++i) {
            const SavedCall& c = calls[i];
            const SavedCall& next = calls[i + 1];
            const TValue* f = StackSlot(L, firstSlot + c.func);
            if (!IsLuaFunction(f))
                Damaged(r, "bad suspended coroutine");
            const Instruction call = clvalue(f)->l.p->code[c.pc - 1];
            const bool tail = (GET_OPCODE(call) == OP_TAILCALL);
            if (GET_OPCODE(call) != OP_CALL && !(tail && i == records - 2))
                Damaged(r, "bad suspended coroutine");
            if (next.func != c.base + GETARG_A(call))
                Damaged(r, "bad suspended coroutine");
            if (next.nresults != (tail ? LUA_MULTRET : GETARG_C(call) - 1))
                Damaged(r, "bad suspended coroutine");
        }
    }
    return highest;
}

// Takes an upvalue out of the collector's list of all objects; its box
// normally links to it directly.
void UnlinkUpvalue(lua_State* L, Closure* box, UpVal* uv)
{
    global_State* g = G(L);
    GCObject* target = obj2gco(uv);
    GCObject** link = &obj2gco(box)->gch.next;
    if (*link != target) {
        link = &g->rootgc;
        while (*link != nullptr && *link != target)
            link = &(*link)->gch.next;
        if (*link == nullptr)
            luaL_error(L, "Damaged script state (lost upvalue)");
    }
    if (g->sweepgc == &target->gch.next)
        g->sweepgc = link;
    *link = target->gch.next;
}

void UnpersistThread(ReaderContext* r, int ref)
{
    lua_State* L = r->L;
    lua_State* T = lua_newthread(L);
    const int threadIndex = lua_gettop(L);
    // Not resumable until it is complete.
    T->status = LUA_ERRRUN;
    Register(r, ref);

    const int32_t slots = ReadI32(r);
    CheckCount(r, slots, kMaxThreadSlots, 8);
    if (slots < 1)
        Damaged(r, "bad thread stack");
    luaL_checkstack(L, slots + 8, "thread stack too large");
    for (int i = 0; i < slots; ++i)
        UnpersistValue(r, kAny);

    const int32_t records = ReadI32(r);
    CheckCount(r, records, LUAI_MAXCALLS, 5 * sizeof(int32_t));
    if (records < 1)
        Damaged(r, "bad call records");
    SavedCall* calls = static_cast<SavedCall*>(lua_newuserdata(L, sizeof(SavedCall) * static_cast<size_t>(records)));
    lua_insert(L, threadIndex + 1);
    const int firstSlot = threadIndex + 2;
    for (int i = 0; i < records; ++i) {
        calls[i].base = ReadI32(r);
        calls[i].func = ReadI32(r);
        calls[i].top = ReadI32(r);
        calls[i].nresults = ReadI32(r);
        calls[i].pc = ReadI32(r);
    }
    const int status = ReadU8(r);
    const int32_t base = ReadI32(r);
    const int32_t top = ReadI32(r);
    const int32_t errfunc = ReadI32(r);
    const int highest = ValidateThread(r, firstSlot, slots, calls, records, status, base, top, errfunc);

    // Size the thread's stack and call records. The thread is still in its
    // first state here; allocation failures are raised on the reading state.
    T = thvalue(StackSlot(L, threadIndex));
    const int usable = highest + LUA_MINSTACK;
    const int stackSize = usable + 1 + EXTRA_STACK;
    if (stackSize > T->stacksize) {
        const ptrdiff_t topOffset = T->top - T->stack;
        const ptrdiff_t baseOffset = T->base - T->stack;
        const ptrdiff_t ciBase = T->base_ci->base - T->stack;
        const ptrdiff_t ciFunc = T->base_ci->func - T->stack;
        const ptrdiff_t ciTop = T->base_ci->top - T->stack;
        luaM_reallocvector(L, T->stack, T->stacksize, stackSize, TValue);
        T->stacksize = stackSize;
        T->stack_last = T->stack + usable;
        T->top = T->stack + topOffset;
        T->base = T->stack + baseOffset;
        T->base_ci->base = T->stack + ciBase;
        T->base_ci->func = T->stack + ciFunc;
        T->base_ci->top = T->stack + ciTop;
    }
    const int ciSize = records * 2 > BASIC_CI_SIZE ? records * 2 : BASIC_CI_SIZE;
    if (ciSize > T->size_ci) {
        luaM_reallocvector(L, T->base_ci, T->size_ci, ciSize, CallInfo);
        T->size_ci = ciSize;
        T->ci = T->base_ci;
        T->end_ci = T->base_ci + ciSize - 1;
    }

    // Slots: the thread's initial slot is dropped, the read values move over.
    for (TValue* o = T->stack; o < T->stack + T->stacksize; ++o)
        setnilvalue(o);
    for (int i = 0; i < slots; ++i)
        setobj2s(T, T->stack + i, StackSlot(L, firstSlot + i));
    const Instruction* savedpc = nullptr;
    for (int i = 0; i < records; ++i) {
        CallInfo* ci = T->base_ci + i;
        ci->base = T->stack + calls[i].base;
        ci->func = T->stack + calls[i].func;
        ci->top = T->stack + calls[i].top;
        ci->nresults = calls[i].nresults;
        ci->tailcalls = 0;
        ci->savedpc = nullptr;
        if (i > 0 && IsLuaFunction(ci->func)) {
            ci->savedpc = clvalue(ci->func)->l.p->code + calls[i].pc;
            savedpc = ci->savedpc;
        }
    }
    T->ci = T->base_ci + (records - 1);
    T->savedpc = savedpc;
    T->base = T->stack + base;
    T->top = T->stack + top;
    T->errfunc = errfunc;
    lua_settop(L, threadIndex);

    // Open upvalues, highest slot first, as the thread keeps them. Each
    // must be a local of a Lua function on the thread's stack, so that
    // leaving that function closes it.
    GCObject** tail = &T->openupval;
    int32_t previous = INT_MAX;
    int owner = records - 1;
    for (;;) {
        UnpersistValue(r, kOpenUpval);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        const int32_t slot = ReadI32(r);
        T = thvalue(StackSlot(L, threadIndex));
        if (slot < 1 || slot >= previous)
            Damaged(r, "bad open upvalue");
        previous = slot;
        while (owner > 0 && T->base_ci[owner].base - T->stack > slot)
            --owner;
        const ptrdiff_t end = (owner + 1 < records) ? T->base_ci[owner + 1].func - T->stack : T->top - T->stack;
        if (owner < 1 || !IsLuaFunction(T->base_ci[owner].func) || slot >= end)
            Damaged(r, "bad open upvalue");
        Closure* box = clvalue(L->top - 1);
        UpVal* uv = box->l.upvals[0];
        if (uv->v != &uv->u.value)
            Damaged(r, "upvalue opened twice");
        UnlinkUpvalue(L, box, uv);
        uv->v = T->stack + slot;
        uv->next = nullptr;
        *tail = obj2gco(uv);
        tail = &uv->next;
        global_State* g = G(L);
        uv->u.l.prev = &g->uvhead;
        uv->u.l.next = g->uvhead.u.l.next;
        uv->u.l.next->u.l.prev = uv;
        g->uvhead.u.l.next = uv;
        // An open upvalue is kept gray at most: the collector rescans it
        // through its thread.
        resetbit(uv->marked, BLACKBIT);
        lua_pop(L, 1);
    }
    T->status = static_cast<lu_byte>(status);
}

void UnpersistValue(ReaderContext* r, int kind)
{
    lua_State* L = r->L;
    if (++r->depth > kMaxNesting)
        Damaged(r, "nesting too deep");
    if (L->stack_last - L->top <= 8)
        luaL_checkstack(L, 8, "script state nesting too deep");

    const int32_t first = ReadI32(r);
    const int32_t ref = ReadI32(r);
    if (first == 0) {
        if (ref == 0) {
            if (kind != kAny && kind != kConstant && kind != kOpenUpval)
                Damaged(r, "unexpected nil");
            lua_pushnil(L);
        } else {
            if (ref < 0 || ref > r->counter)
                Damaged(r, "unknown reference");
            PushReference(r, ref);
            CheckKind(r, kind);
        }
        --r->depth;
        return;
    }
    if (first != 1)
        Damaged(r, "bad value record");
    if (r->counter == INT_MAX || ref != r->counter + 1)
        Damaged(r, "bad reference number");
    r->counter = ref;
    const int32_t type = ReadI32(r);
    if (!TypeAllowed(kind, type))
        Damaged(r, "unexpected value type");

    switch (type) {
    case LUA_TBOOLEAN:
        lua_pushboolean(L, ReadI32(r) != 0);
        Register(r, ref);
        break;
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(L, reinterpret_cast<void*>(static_cast<uintptr_t>(ReadU32(r))));
        Register(r, ref);
        break;
    case LUA_TNUMBER: {
        lua_Number n;
        ReadBytes(r, &n, sizeof(n));
        lua_pushnumber(L, n);
        Register(r, ref);
        break;
    }
    case LUA_TSTRING: {
        const uint32_t length = ReadU32(r);
        NeedBytes(r, length);
        lua_pushlstring(L, reinterpret_cast<const char*>(r->data), length);
        r->data += length;
        r->left -= length;
        Register(r, ref);
        break;
    }
    case LUA_TTABLE:
        UnpersistTable(r, ref);
        break;
    case LUA_TFUNCTION:
        UnpersistFunction(r, ref);
        break;
    case LUA_TUSERDATA:
        UnpersistUserdata(r, ref);
        break;
    case LUA_TTHREAD:
        UnpersistThread(r, ref);
        break;
    case kTypeProto:
        UnpersistProto(r, ref);
        break;
    case kTypeUpval:
        UnpersistUpvalue(r, ref);
        break;
    case kTypePermanent:
        UnpersistValue(r, kConstant);
        if (lua_isnil(L, -1))
            Damaged(r, "bad permanent name");
        lua_rawget(L, kPermsIndex);
        Register(r, ref);
        break;
    default:
        Damaged(r, "unknown value type");
    }
    CheckKind(r, kind);
    --r->depth;
}

// Runs protected: [permanents, job] -> returns the root.
int UnpersistMain(lua_State* L)
{
    ReaderJob* job = static_cast<ReaderJob*>(lua_touserdata(L, 2));
    lua_settop(L, 1);
    lua_newtable(L); // 2: reference number -> value

    // 3: the input gathered from a reader, each block copied before the
    // reader is called again; nil for input in memory, read where it lies.
    const char* data = job->data;
    size_t length = job->size;
    if (job->reader != nullptr) {
        luaL_Buffer buffer;
        luaL_buffinit(L, &buffer);
        for (;;) {
            size_t size = 0;
            const char* chunk = job->reader(L, job->ud, &size);
            if (chunk == nullptr || size == 0)
                break;
            lua_pushlstring(L, chunk, size);
            luaL_addvalue(&buffer);
        }
        luaL_pushresult(&buffer);
        data = lua_tolstring(L, 3, &length);
    } else {
        lua_pushnil(L);
    }

    // 4: a box over the placeholder prototype and the nil upvalue, which
    // keeps both alive for the whole read. The placeholder returns at once.
    Proto* placeholder = luaF_newproto(L);
    PushProto(L, placeholder);
    placeholder->code = luaM_newvector(L, 1, Instruction);
    placeholder->code[0] = CREATE_ABC(OP_RETURN, 0, 1, 0);
    placeholder->sizecode = 1;
    placeholder->lineinfo = luaM_newvector(L, 1, int);
    placeholder->lineinfo[0] = 1;
    placeholder->sizelineinfo = 1;
    placeholder->source = luaS_newliteral(L, "");
    placeholder->maxstacksize = 2;
    UpVal* nilUpval = luaF_newupval(L);
    Closure* anchor = luaF_newLclosure(L, 1, hvalue(gt(L)));
    anchor->l.p = placeholder;
    anchor->l.upvals[0] = nilUpval;
    setclvalue(L, L->top, anchor);
    L->top++;
    lua_remove(L, -2);

    ReaderContext r;
    r.L = L;
    r.data = reinterpret_cast<const unsigned char*>(data);
    r.left = length;
    r.counter = 0;
    r.depth = 0;
    r.placeholder = placeholder;
    r.nilUpval = nilUpval;

    UnpersistValue(&r, kAny);
    if (r.left != 0)
        Damaged(&r, "data after the end");
    lua_replace(L, kRefsIndex);
    lua_settop(L, 2);
    return 1;
}

struct WriterJob {
    lua_Writer writer;
    void* ud;
    RefTable* refs;
};

// Runs protected: [permanents, root, job].
int PersistMain(lua_State* L)
{
    WriterJob* job = static_cast<WriterJob*>(lua_touserdata(L, 3));
    lua_settop(L, 2);
    lua_newtable(L);
    lua_insert(L, kWriterAnchorsIndex);

    WriterContext w;
    w.L = L;
    w.writer = job->writer;
    w.ud = job->ud;
    w.counter = 0;
    w.depth = 0;
    w.anchoring = false;
    w.anchored = 0;
    w.refs = job->refs;
    w.used = 0;
    ReserveRef(&w);
    ReserveBlock(&w);

    PersistValue(&w);
    Flush(&w);
    return 0;
}

// Runs main protected, with the collector stopped, over copies of the
// caller's stack ([permanents] or [permanents, root], checked against
// usage) and the job; restores the collector, also after an error. Returns
// the status of the call; on an error its message is on the stack for the
// caller to raise once its own resources are freed (raising unwinds past
// C++ destructors).
int CallWithCollectorStopped(lua_State* L, int expectedTop, const char* usage, lua_CFunction main, void* job,
    int results, bool finishCycle)
{
    if (lua_gettop(L) != expectedTop)
        luaL_error(L, "%s", usage);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkstack(L, 8, nullptr);
    lua_pushcfunction(L, main);
    for (int i = 1; i <= expectedTop; ++i)
        lua_pushvalue(L, i);
    lua_pushlightuserdata(L, job);

    global_State* g = G(L);
    const bool wasRunning = (g->GCthreshold != MAX_LUMEM);
    if (finishCycle && g->gcstate != GCSpause)
        lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    const int status = lua_pcall(L, expectedTop + 1, results, 0);
    lua_gc(L, wasRunning ? LUA_GCRESTART : LUA_GCSTOP, 0);
    return status;
}

void Unpersist(lua_State* L, ReaderJob& job)
{
    // The collector stays off while objects are half built; a cycle already
    // under way is finished first, so that every new object starts white.
    if (CallWithCollectorStopped(L, 1, "unpersist needs the permanents table", UnpersistMain, &job, 1, true) != 0)
        lua_error(L);
}

} // namespace

void persist(lua_State* L, lua_Writer writer, void* ud)
{
    int status = 0;
    {
        RefTable refs;
        WriterJob job{writer, ud, &refs};
        // The collector has nothing to free while the stream is written
        // (see StartAnchoring).
        status = CallWithCollectorStopped(L, 2, "persist needs the permanents table and the root value", PersistMain,
            &job, 0, false);
    }
    if (status != 0)
        lua_error(L);
}

void unpersist(lua_State* L, lua_Reader reader, void* ud)
{
    ReaderJob job{reader, ud, nullptr, 0};
    Unpersist(L, job);
}

void unpersist(lua_State* L, const void* data, size_t size)
{
    ReaderJob job{nullptr, nullptr, static_cast<const char*>(data), size};
    Unpersist(L, job);
}
