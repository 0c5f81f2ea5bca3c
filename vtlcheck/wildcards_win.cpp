// Expands "examples\*.VTL" on the command line the way a Unix shell does, since cmd.exe
// passes the pattern through unchanged.
#ifdef __MINGW32__
extern "C" {
int _dowildcard = -1;
}
#endif
