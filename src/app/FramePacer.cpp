#include "app/FramePacer.h"

float FramePacer::waitAfter(float frameSeconds) {
    if (!pacing) {
        fastFrames = frameSeconds < fastestRefresh ? fastFrames + 1 : 0;
        pacing = fastFrames >= fastFramesToPace;
        return 0.0f;
    }
    return frameSeconds < frameTarget ? frameTarget - frameSeconds : 0.0f;
}
