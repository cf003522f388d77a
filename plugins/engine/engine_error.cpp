/*
 * Translates whatever exception is being handled into the engine's own terms. CurrentStatus()
 * answers a status code and rethrowAsEngineError() throws an EEngineError, both by rethrowing the
 * current exception and sorting it by type. StatusText() supplies the wording for a status.
 */
#include "plugins/engine/engine_error.h"

#include "platform/gdi/text_path.h"

namespace engine {

const char* StatusText(TAAStatus status) {
    switch (status) {
        case TAAStatus::Ok:
            return "OK";
        case TAAStatus::InvalidLine:
            return "Invalid line!";
        case TAAStatus::TextTooLarge:
            return "Text too large!";
        case TAAStatus::InvalidForeBmp:
            return "Invalid foreground bitmap!";
        case TAAStatus::ConvertError:
            return "Settings of another kind cannot be assigned";
        case TAAStatus::InvalidGraphic:
            return "The picture cannot be read";
        case TAAStatus::FontUnavailable:
            return "No font can be opened";
        case TAAStatus::OutOfMemory:
            return "Out of memory";
        case TAAStatus::Failed:
            break;
    }
    return "The text could not be drawn";
}

// Must run inside a catch block: a bare throw with no exception in flight ends the program through
// std::terminate.
TAAStatus CurrentStatus() noexcept {
    try {
        throw;
    } catch (const EEngineError& e) {
        return e.Status();
    } catch (const platform::gdi::FontError&) {
        return TAAStatus::FontUnavailable;
    } catch (const std::bad_alloc&) {
        return TAAStatus::OutOfMemory;
    } catch (const std::length_error&) {
        // A container asked for more than it can ever hold.
        return TAAStatus::OutOfMemory;
    } catch (...) {
        return TAAStatus::Failed;
    }
}

namespace detail {

// The order of the handlers matters: bad_alloc and length_error derive from std::exception and
// would end up as Failed if that handler came first. The bare throw for EEngineError keeps the
// object's derived type, such as EInvalidLine.
void rethrowAsEngineError() {
    try {
        throw;
    } catch (const EEngineError&) {
        throw;
    } catch (const platform::gdi::FontError& e) {
        throw EFontUnavailable(e.what());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    } catch (const std::length_error&) {
        throw EOutOfMemory();
    } catch (const std::exception& e) {
        throw EEngineError(TAAStatus::Failed, e.what());
    } catch (...) {
        throw EEngineError(TAAStatus::Failed, StatusText(TAAStatus::Failed));
    }
}

}  // namespace detail

}  // namespace engine
