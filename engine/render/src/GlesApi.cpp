/*
 * Fills a table of function pointers with the GL ES 1.x entry points the renderer calls. Every GL
 * call in the render code goes through the global copy below rather than calling GL directly, so
 * another table can be assigned in its place. The table starts value-initialised, so any entry a
 * replacement leaves out is null; the scissor limit checks its entry for that before using it.
 */
#include "render/GlesApi.h"

TGlesApi GlesRealApi() {
    TGlesApi api{};
    api.Enable = glEnable;
    api.Disable = glDisable;
    api.BlendFunc = glBlendFunc;
    api.TexEnvx = glTexEnvx;
    api.TexEnvxv = glTexEnvxv;
    api.BindTexture = glBindTexture;
    api.GenTextures = glGenTextures;
    api.DeleteTextures = glDeleteTextures;
    api.TexParameterx = glTexParameterx;
    api.PixelStorei = glPixelStorei;
    api.TexImage2D = glTexImage2D;
    api.CompressedTexImage2D = glCompressedTexImage2D;
    api.DrawElements = glDrawElements;
    api.VertexPointer = glVertexPointer;
    api.TexCoordPointer = glTexCoordPointer;
    api.ColorPointer = glColorPointer;
    api.EnableClientState = glEnableClientState;
    api.DisableClientState = glDisableClientState;
    api.ClientActiveTexture = glClientActiveTexture;
    api.ActiveTexture = glActiveTexture;
    api.ShadeModel = glShadeModel;
    api.Hint = glHint;
    api.FrontFace = glFrontFace;
    api.CullFace = glCullFace;
    api.Viewport = glViewport;
    api.Scissor = glScissor;
    api.MatrixMode = glMatrixMode;
    api.LoadIdentity = glLoadIdentity;
    api.Rotatex = glRotatex;
    api.Translatex = glTranslatex;
    api.Orthox = glOrthox;
    api.Frustumx = glFrustumx;
    api.ClearColorx = glClearColorx;
    api.Clear = glClear;
    api.DepthMask = glDepthMask;
    api.StencilMask = glStencilMask;
    api.GetIntegerv = glGetIntegerv;
    return api;
}

// Filled from the real entry points during static initialisation, before any code that draws runs.
TGlesApi g_Gl = GlesRealApi();
