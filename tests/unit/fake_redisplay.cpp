#include "fake_redisplay.h"

#include <GL/freeglut.h>
#include <unistd.h>

int redisplayRequests = 0;
bool redisplayIsFatal = false;

// Linked ahead of the toolkit, so the key handler's call lands here.
void glutPostRedisplay()
{
    if (redisplayIsFatal) {
        _exit(kRedisplayExitCode);
    }
    ++redisplayRequests;
}
