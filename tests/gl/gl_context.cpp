#include "gl_context.h"

#include <memory>
#include <string>

#include "shell/window.h"
#include "toolkit_server.h"

namespace {

std::unique_ptr<ToolkitServer> toolkit;
bool opened = false;
std::string failure;
void (*opener)() = openWindow;

// Opens the context when the tests run, not when they are only listed.
class GlContextEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        toolkit = std::make_unique<ToolkitServer>();
        if (!toolkit->started()) {
            failure = toolkit->failure();
            return;
        }
        opener();
        opened = true;
    }

    void TearDown() override { toolkit.reset(); }
};

// GoogleTest takes ownership of the environment.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new GlContextEnvironment);  // NOLINT(cppcoreguidelines-owning-memory)

}  // namespace

void openWindowWith(void (*open)()) { opener = open; }

bool haveGlContext() { return opened; }

const char* glContextFailure() { return failure.c_str(); }
