// Atoms and window classes. Class names compare without case; integer atoms stand for
// themselves.
#include <strings.h>

#include <cstring>

#include "state.h"

namespace {
// Keeps the atom table and the list of window classes, both in the one UserState and guarded by
// its mutex. A class is found through its name's atom, so registering a class also adds its name
// to the table. The public functions take the lock and the helpers named Locked expect it held;
// the mutex is not recursive, so a public function must not call another one while holding it.
// Atoms and class records are not freed here, which keeps atom numbers and record pointers valid.
constexpr ATOM kFirstStringAtom = 0xC000;

// Under the lock.
ATOM FindAtomLocked(LPCSTR name) {
  // An integer atom travels as a small pointer value and must not be read as a string. It is
  // returned without a table lookup, and a null name gives 0.
  if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  auto& atoms = User().atoms;
  // The position in the table is the atom: index 2 is 0xC002. Entries must therefore not be
  // removed or reordered.
  for (size_t i = 0; i < atoms.size(); ++i)
    if (strcasecmp(atoms[i].c_str(), name) == 0) return static_cast<ATOM>(kFirstStringAtom + i);
  return 0;
}

// Adding a name that is present, in whatever case, returns its first atom; no use count is kept.
// The name must not be null, which both callers check.
ATOM AddAtomLocked(LPCSTR name) {
  if (ATOM atom = FindAtomLocked(name)) return atom;
  auto& atoms = User().atoms;
  // With at most 0x3FFF entries the last atom is 0xC000 + 0x3FFE = 0xFFFE, so the sum still fits
  // in 16 bits.
  if (atoms.size() >= 0x3FFF || std::strlen(name) > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  atoms.emplace_back(name);
  return static_cast<ATOM>(kFirstStringAtom + atoms.size() - 1);
}
}  // namespace

UserState& User() {
  static UserState* state = new UserState;  // never destructed: atexit code may still call
  return *state;
}

ATOM GlobalAddAtomA(LPCSTR name) {
  if (!name) return 0;
  std::lock_guard<std::mutex> lock(User().mutex);
  return AddAtomLocked(name);
}

ATOM GlobalFindAtomA(LPCSTR name) {
  if (!name) return 0;
  std::lock_guard<std::mutex> lock(User().mutex);
  return FindAtomLocked(name);
}

// Cuts the name to fit and always terminates it: "Button" with size 4 gives "But" and returns 3.
// Integer atoms have no table entry, so their text is made from the number without the lock.
UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::string name;
  if (atom < kFirstStringAtom) {
    if (atom == 0) return 0;
    name = AtomNameText(atom);
  } else {
    std::lock_guard<std::mutex> lock(User().mutex);
    size_t i = atom - kFirstStringAtom;
    if (i >= User().atoms.size()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return 0;
    }
    name = User().atoms[i];
  }
  size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

WindowClass* FindClassLocked(LPCSTR name) {
  ATOM atom = FindAtomLocked(name);
  // This return also keeps unregistered classes hidden: they stay in the list with atom 0, which a
  // search must not match.
  if (!atom) return nullptr;
  for (WindowClass* c : User().classes)
    if (c->atom == atom) return c;
  return nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXA) || !wc->lpszClassName || wc->cbClsExtra < 0 ||
      wc->cbWndExtra < 0 || wc->cbClsExtra > 40 * 1024 || wc->cbWndExtra > 40 * 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::mutex> lock(User().mutex);
  // The check and the insertion happen under one lock, so two threads cannot both register the
  // same name.
  if (FindClassLocked(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  ATOM atom = AddAtomLocked(wc->lpszClassName);
  if (!atom) return 0;
  auto* c = new WindowClass;
  c->atom = atom;
  if (IS_INTRESOURCE(wc->lpszClassName)) {
    c->name = AtomNameText(atom);
  } else {
    c->name = wc->lpszClassName;
  }
  c->info = *wc;
  // Points the stored record at its own copy of the name, since the caller's string may not
  // outlive the call. The record stays on the heap, so the pointer remains good.
  c->info.lpszClassName = c->name.c_str();
  c->info.lpszMenuName = nullptr;
  c->extra.resize(wc->cbClsExtra);
  User().classes.push_back(c);
  return atom;
}

// Takes no lock itself, because RegisterClassExA does. The older structure has no small icon, so
// that is passed as null.
ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                 wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                 wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE) {
  if (!name) return FALSE;
  std::lock_guard<std::mutex> lock(User().mutex);
  WindowClass* c = FindClassLocked(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Slots can be empty, hence the null test. A live window still uses its class, so the class is
  // refused.
  for (Window* w : User().slots)
    if (w && w->cls == c) {
      SetLastError(ERROR_ACCESS_DENIED);  // windows of the class still live
      return FALSE;
    }
  // Kept allocated: a window created meanwhile on another thread may still point at it.
  c->atom = 0;
  // The name can now be registered again; that makes a new record and leaves this one in the list.
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR name, WNDCLASSEXA* wc) {
  if (!name || !wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(User().mutex);
  WindowClass* c = FindClassLocked(name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = c->info;
  // The atom serves as the TRUE result; it is not 0, since the class was found by it.
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* wc) {
  if (!wc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WNDCLASSEXA ex{};
  BOOL atom = GetClassInfoExA(instance, name, &ex);
  if (!atom) return FALSE;
  *wc = WNDCLASSA{ex.style,   ex.lpfnWndProc, ex.cbClsExtra,     ex.cbWndExtra,   ex.hInstance,
                  ex.hIcon, ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return atom;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowLocked(hwnd);
  if (!w) return 0;
  size_t n = std::min(w->cls->name.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace {
// Under the lock: the class field at index, or null with ERROR_INVALID_INDEX.
ULONG_PTR* ClassField(WindowClass* c, int index, ULONG_PTR& scratch) {
  auto& i = c->info;
  switch (index) {
    // Pointer-sized fields are returned in place, so a write through the result changes the class
    // itself.
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR*>(&i.hbrBackground);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR*>(&i.hCursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR*>(&i.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR*>(&i.hIconSm);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR*>(&i.lpfnWndProc);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR*>(&i.hInstance);
    // Fields narrower than ULONG_PTR are widened into scratch, so callers can copy a full
    // ULONG_PTR without reading past them. A write to scratch does not reach the class.
    case GCL_STYLE: scratch = i.style; return &scratch;
    case GCW_ATOM: scratch = c->atom; return &scratch;
    case GCL_CBWNDEXTRA: scratch = static_cast<ULONG_PTR>(i.cbWndExtra); return &scratch;
    case GCL_CBCLSEXTRA: scratch = static_cast<ULONG_PTR>(i.cbClsExtra); return &scratch;
    default: break;
  }
  // The whole value must lie inside the extra bytes: with 16 of them and an 8-byte value, index 8
  // is the last accepted. The sign is tested before the cast, which would turn a negative index
  // into a huge one.
  if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= c->extra.size())
    return reinterpret_cast<ULONG_PTR*>(c->extra.data() + index);  // may be unaligned: memcpy
  return nullptr;
}
}  // namespace

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  ULONG_PTR scratch = 0;
  ULONG_PTR* field = ClassField(w->cls, index, scratch);
  if (!field) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  ULONG_PTR value;
  std::memcpy(&value, field, sizeof value);
  return value;
}

// Returns the previous value. A result of 0 can be a real old value as well as a failure. The
// record is shared by the windows of the class, so the change is not limited to hwnd.
ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(User().mutex);
  Window* w = FindWindowOrFail(hwnd);
  if (!w) return 0;
  // These can be read but not set; ClassField would accept them and return only a copy.
  if (index == GCW_ATOM || index == GCL_CBWNDEXTRA || index == GCL_CBCLSEXTRA) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  ULONG_PTR scratch = 0;
  ULONG_PTR* field = ClassField(w->cls, index, scratch);
  if (!field) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  ULONG_PTR old;
  std::memcpy(&old, field, sizeof old);
  if (index == GCL_STYLE) {
    // The style is written directly because field points at scratch here; only the low 32 bits of
    // value are kept.
    w->cls->info.style = static_cast<UINT>(value);
  } else {
    std::memcpy(field, &value, sizeof value);
  }
  return old;
}
