// The GUI libraries keep process-wide caches (types, fonts, themes) that
// they never free; the leak checker is told so, and still reports our own.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz.so\n"
           "leak:libcairo.so\n"
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libgdk_pixbuf-2.0.so\n"
           "leak:libatk\n"
           "leak:libX11.so\n"
           "leak:libdbus\n"
           "leak:libEGL\n"
           "leak:libgbm\n";
}
