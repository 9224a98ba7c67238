// Empty: the widget libraries' precompiled headers are built with this file.
