// libtermkey is used without a file descriptor (an "abstract" instance fed with bytes), so the
// terminal modes stay with the session and the clock with the host.
#include "host/terminal/input_decoder.h"

#include <termkey.h>

#include <cstring>

#include "host/terminal/key_table.h"

namespace qm {

namespace {

// libtermkey 0.22 registers terminfo's key_mouse string ("\E[<" in current xterm entries) as the
// start of an X10 mouse report, which misreads every SGR report (CSI < b;x;y M) as a press
// followed by stray characters. Hiding that one string leaves mouse reports to its CSI parser,
// which knows both forms.
const char* HideKeyMouse(const char* name, const char* value, void*) {
  return std::strcmp(name, "key_mouse") == 0 ? nullptr : value;
}

// libtermkey can report a key whose type, or whose symbol, it never filled in (an unregistered
// CSI function number reads an unset table entry). Both fields are read here as plain integers,
// without trusting them to hold one of their enumerations' values, and such keys are dropped.
static_assert(sizeof(TermKeyType) == sizeof(int) && sizeof(TermKeySym) == sizeof(int));
constexpr int kUnfilled = -2;  // no type has this value
bool IsFilledIn(const TermKeyKey& key) {
  int type = kUnfilled;
  std::memcpy(&type, &key.type, sizeof type);
  if (type < TERMKEY_TYPE_UNKNOWN_CSI || type > TERMKEY_TYPE_OSC) return false;
  if (type != TERMKEY_TYPE_KEYSYM) return true;
  int sym = -1;
  std::memcpy(&sym, &key.code.sym, sizeof sym);
  return sym >= TERMKEY_SYM_UNKNOWN && sym < TERMKEY_N_SYMS;
}

bool IsAltCapitalO(const TermKeyKey& key) {
  return key.type == TERMKEY_TYPE_UNICODE && key.code.codepoint == 'O' &&
         key.modifiers == TERMKEY_KEYMOD_ALT;
}

}  // namespace

InputDecoder::InputDecoder(const char* terminalName, bool utf8) : guard_(utf8) {
  const int flags = TERMKEY_FLAG_NOSTART | TERMKEY_FLAG_CONVERTKP |
                    (utf8 ? TERMKEY_FLAG_UTF8 : TERMKEY_FLAG_RAW);
  termkey_ = termkey_new_abstract(terminalName, flags);
  if (termkey_ == nullptr) return;
  termkey_hook_terminfo_getstr(termkey_, HideKeyMouse, nullptr);
  if (!termkey_start(termkey_)) {
    termkey_destroy(termkey_);
    termkey_ = nullptr;
  }
}

InputDecoder::~InputDecoder() {
  if (termkey_ != nullptr) termkey_destroy(termkey_);
}

void InputDecoder::Feed(std::string_view input) {
  while (!input.empty()) {
    guarded_.clear();
    bool swallowed = false;
    input.remove_prefix(guard_.Filter(input, guarded_, swallowed));
    Push(guarded_);
    // What libtermkey holds ends where a swallowed sequence stood.
    if (swallowed) Take(true, early_);
  }
}

void InputDecoder::Push(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t taken = termkey_push_bytes(termkey_, bytes.data(), bytes.size());
    if (taken == 0 || taken == static_cast<size_t>(-1)) {
      // The buffer is full: decode what is there to make room, keeping the keys for later.
      Take(false, early_);
      // Full of one unfinished sequence: take it as it stands.
      if (termkey_get_buffer_remaining(termkey_) == 0) Take(true, early_);
      continue;
    }
    bytes.remove_prefix(taken);
  }
}

void InputDecoder::Decode(std::vector<InputEvent>& out) {
  out.insert(out.end(), early_.begin(), early_.end());
  early_.clear();
  Take(false, out);
}

void InputDecoder::Expire(std::vector<InputEvent>& out) {
  guarded_.clear();
  guard_.Release(guarded_);
  Push(guarded_);
  out.insert(out.end(), early_.begin(), early_.end());
  early_.clear();
  Take(true, out);
}

void InputDecoder::Take(bool force, std::vector<InputEvent>& out) {
  TermKeyKey key;
  // An SS3 sequence libtermkey does not know (ESC O and one more byte) comes out as Alt+O and
  // a character in the same read; a person typing Alt+O is never that quick. Hold Alt+O until
  // it is known whether a key follows at once.
  bool heldAltO = false;
  TermKeyKey altO{};
  for (;;) {
    // libtermkey can report a key without filling it in; a type it cannot have marks that.
    std::memset(&key, 0, sizeof key);
    std::memcpy(&key.type, &kUnfilled, sizeof kUnfilled);
    const TermKeyResult result =
        force ? termkey_getkey_force(termkey_, &key) : termkey_getkey(termkey_, &key);
    if (result != TERMKEY_RES_KEY) {
      pending_ = result == TERMKEY_RES_AGAIN;
      break;
    }
    if (!IsFilledIn(key)) continue;
    if (heldAltO) {
      heldAltO = false;
      continue;  // the unknown sequence's last byte: both are swallowed
    }
    if (IsAltCapitalO(key)) {
      heldAltO = true;
      altO = key;
      continue;
    }
    if (key.type == TERMKEY_TYPE_MOUSE) {
      TermKeyMouseEvent event;
      int button = 0;
      int line = 0;
      int col = 0;
      termkey_interpret_mouse(termkey_, &key, &event, &button, &line, &col);
      const bool down = event == TERMKEY_MOUSE_PRESS || event == TERMKEY_MOUSE_DRAG;
      if (event == TERMKEY_MOUSE_RELEASE && button == 0) {
        // Motion with no button held, or an old-style release that names no button.
        left_ = right_ = false;
      } else if (button == 1) {
        left_ = down;
      } else if (button == 3) {
        right_ = down;
      }
      InputEvent report{InputEvent::Kind::Mouse};
      report.mouse = {col, line, left_, right_};
      out.push_back(report);
      continue;
    }
    for (const BiosKey& bios : BiosKeysFor(key)) {
      out.push_back({InputEvent::Kind::Key, bios});
    }
  }
  if (heldAltO) {
    for (const BiosKey& bios : BiosKeysFor(altO)) out.push_back({InputEvent::Kind::Key, bios});
  }
}

}  // namespace qm
