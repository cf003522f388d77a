#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>

namespace engine {

// The failure contract of the text-effect engine.
//
// Every failure the engine reports is one of the errors below, all derived
// from EEngineError, each with its status:
//
//   EInvalidLine     "Invalid line!"   a mask row outside 0..Height()-1
//   ETextTooLarge    "Text too large!" masks or work pictures past the render limits
//   EInvalidForeBmp  "Invalid foreground bitmap!" a fill picture of the wrong size
//   EConvertError    settings assigned from an object of another class
//   EInvalidGraphic  a texture picture file that cannot be read
//   EFontUnavailable no installed font can be opened for the canvas font
//   EOutOfMemory     an allocation failed
//
// An operation that fails leaves the canvas and the kept masks as they were
// unless its own comment says otherwise.  The throwing operations
// (TextExtent, DrawEffectText, ...) let nothing else out: allocation
// failures arrive as EOutOfMemory.  Code that must not throw (a plug-in
// export, a Qt event handler) calls the Try... operations of TAAFontEx or
// wraps its own sequence in Guarded(), which answer a TAAStatus instead.
enum class TAAStatus : int {
    Ok = 0,
    InvalidLine,
    TextTooLarge,
    InvalidForeBmp,
    ConvertError,
    InvalidGraphic,
    FontUnavailable,
    OutOfMemory,
    Failed,  // anything else that was thrown (a fault in the caller's own code)
};

// A short English text for a status ("Text too large!").
const char* StatusText(TAAStatus status);

class EEngineError : public std::runtime_error {
public:
    EEngineError(TAAStatus status, const std::string& message)
        : std::runtime_error(message), status_(status) {}
    TAAStatus Status() const { return status_; }

private:
    TAAStatus status_;
};

// A row index outside the mask.
class EInvalidLine : public EEngineError {
public:
    EInvalidLine() : EEngineError(TAAStatus::InvalidLine, "Invalid line!") {}
};

// A text whose masks or supersampled work pictures would pass the size a
// render allows (a font or a stroke far beyond any caption).
class ETextTooLarge : public EEngineError {
public:
    ETextTooLarge() : EEngineError(TAAStatus::TextTooLarge, "Text too large!") {}
};

// A fill picture that does not match the mask it is blended through.
class EInvalidForeBmp : public EEngineError {
public:
    EInvalidForeBmp() : EEngineError(TAAStatus::InvalidForeBmp, "Invalid foreground bitmap!") {}
};

// Settings copied from an object of another class.
class EConvertError : public EEngineError {
public:
    explicit EConvertError(const std::string& message)
        : EEngineError(TAAStatus::ConvertError, message) {}
};

// A picture file that cannot be read.
class EInvalidGraphic : public EEngineError {
public:
    explicit EInvalidGraphic(const std::string& message)
        : EEngineError(TAAStatus::InvalidGraphic, message) {}
};

// The font layer could not open a face for the font (no font installed, an
// unreadable font file).
class EFontUnavailable : public EEngineError {
public:
    explicit EFontUnavailable(const std::string& message)
        : EEngineError(TAAStatus::FontUnavailable, message) {}
};

class EOutOfMemory : public EEngineError {
public:
    EOutOfMemory() : EEngineError(TAAStatus::OutOfMemory, "Out of memory") {}
};

// The status of the exception being handled; call inside a catch block.
TAAStatus CurrentStatus() noexcept;

// Runs `action` and answers how it ended: Ok, the status of an engine
// error, OutOfMemory for an allocation failure, Failed for anything else.
// Nothing leaves it.
template <typename Action>
TAAStatus Guarded(Action&& action) noexcept {
    try {
        action();
        return TAAStatus::Ok;
    } catch (...) {
        return CurrentStatus();
    }
}

namespace detail {
[[noreturn]] void rethrowAsEngineError();
}

// Runs an engine step and turns what the layers below throw into the
// engine's errors: allocation failures into EOutOfMemory, font failures
// into EFontUnavailable, anything else into EEngineError (Failed); engine
// errors pass as they are.
template <typename Action>
decltype(auto) AsEngineErrors(Action&& action) {
    try {
        return action();
    } catch (const EEngineError&) {
        throw;
    } catch (...) {
        detail::rethrowAsEngineError();
    }
}

}  // namespace engine
