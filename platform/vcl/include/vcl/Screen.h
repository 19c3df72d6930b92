#pragma once
// The screen cursor: the shape the whole application shows while the module
// works (the hourglass of a running statement), over every window.

namespace vcl {

using TCursor = int;
/// The shape each window asks for; no application-wide shape.
inline constexpr TCursor crDefault = 0;
/// A statement is running on the server: a wait cursor over the application.
inline constexpr TCursor crSQLWait = -17;

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    /// Shows `cursor` over every window of the application until another
    /// value is set; crDefault gives each window its own shape back. Values
    /// other than those above show the arrow. Without a QGuiApplication the
    /// value is only kept.
    void SetCursor(TCursor cursor);

private:
    TCursor cursor_ = crDefault;
    bool overriding_ = false;
};

/// The application's screen object (user-interface thread only).
TScreen& Screen();

} // namespace vcl
