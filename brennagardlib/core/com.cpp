// The component start-up. This platform has no component services to start: every request
// succeeds as a first start.
#include "brennagardlib/core/com.h"

#include <memory>

#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"

namespace {

const char* const SOURCE = "com";

// Destroyed at process exit.
std::unique_ptr<CComInitializer> g_instance;

// Starts the services for the calling thread with the multithreaded or the apartment model.
uint32_t StartServices(bool /*multithreaded*/) { return CComInitializer::RESULT_STARTED; }

}  // namespace

CComInitializer* CComInitializer::GetInstance() {
    if (!g_instance) {
        g_instance.reset(new CComInitializer);
        g_instance->InitializeCom();
    }
    return g_instance.get();
}

CComInitializer::~CComInitializer() {
    // Stopping the services would go here when m_startedByUs is set; there are none to stop.
}

void CComInitializer::InitializeCom() {
    uint32_t result = StartServices(true);
    if (result == RESULT_CHANGED_MODE) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
            << "Multithread failed, trying apatmentthreaded..." << std::endl;
        result = StartServices(false);
    }
    ApplyStartResult(result);
}

void CComInitializer::ApplyStartResult(uint32_t result) {
    if (result == RESULT_ALREADY_STARTED) {
        m_startedByUs = false;
        return;
    }
    if (result == RESULT_STARTED) {
        m_startedByUs = true;
        return;
    }
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Com Initialisation failed with error code hex = 0x"
                                                   << std::hex << result << " long = " << result << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << "Com Initialisation failed with error code hex = 0x"
                                                 << std::hex << result << " long = " << result << std::endl;
    throw CComInitException(__LINE__, SOURCE, "Com initialization failed!");
}
