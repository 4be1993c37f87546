// The control: a static library that links Qt Widgets privately, as a
// library below the windows must never do.
int kadLinkProbeWidgets() { return 0; }
