// Compiles the precompiled header that tests of one folder share; nothing of its own.
