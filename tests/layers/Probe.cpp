// Includes one header named by the build, so a test can see whether a layer may include it.
#include PROBE_HEADER

int zorvexLayerProbe() {
    return 0;
}
