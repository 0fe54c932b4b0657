// What an asset keeps of its copy on the graphics card. The windowed renderer fills it in lazily;
// headless runs never create one. Its destructor frees the GL objects only while the GL context
// that made them is still alive, so assets may outlive the window safely.
#pragma once

namespace engine {

class GpuHandle {
  public:
    virtual ~GpuHandle() = default;
};

}  // namespace engine
