#pragma once
// The one include of the OpenGL API for the window client. Only calls that OpenGL ES 3.0
// also has are used, so the renderer can move to a phone's GLES context unchanged.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
