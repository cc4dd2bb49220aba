#include "hosts/core/view.h"

#include "hosts/core/play.h"

namespace {

// The offset kept within the view's world.
int withinWorld(const PagedView& view, int offset) {
    // lastViewOffset is at most 0, so the bounds are in the order std::clamp needs: width 1080 in
    // a world of 2160 allows -1080 to 0.
    return std::clamp(offset, lastViewOffset(view.width, view.worldWidth), 0);
}

}  // namespace

bool fitView(PagedView& view, int width, int height) {
    if (width <= 0 || height <= 0 || (width == view.width && height == view.height)) {
        return false;
    }
    view.width = width;
    view.height = height;
    if (!view.worldFixed) {
        view.worldWidth = kPagesPerWorld * width;
        view.worldHeight = height;
    }
    view.offset = withinWorld(view, view.offset);
    view.targetOffset = withinWorld(view, view.targetOffset);
    return true;
}

HostCall scrollInfoCall(const PagedView& view) {
    return scrollInfoCall(view.worldWidth, view.worldHeight, view.width, view.height, view.offset);
}

bool resizeView(PagedView& view, int width, int height, TraceRecorder* recorder) {
    if (!fitView(view, width, height)) {
        return false;
    }
    perform(surfaceCall(width, height), recorder);
    perform(scrollInfoCall(view), recorder);
    return true;
}

void slideView(PagedView& view, int target) {
    view.targetOffset = withinWorld(view, target);
}

void turnPages(PagedView& view, int pages) {
    // Counting from the target, not from offset, lets quick turns add up in mid-slide.
    view.targetOffset = pageOffset(view.targetOffset, pages, view.width, view.worldWidth);
}

float playFrame(PagedView& view, double elapsed, TraceRecorder* recorder) {
    if (view.offset != view.targetOffset) {
        view.offset = glideStep(view.offset, view.targetOffset);
        perform(scrollInfoCall(view), recorder);
    }
    const float dt = static_cast<float>(std::clamp(elapsed, 0.0, kLongestStep));
    perform(stepCall(dt), recorder);
    perform(plainCall(Call::render), recorder);
    return dt;
}
