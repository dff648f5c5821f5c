/*
 * Compiles a vertex and a fragment shader and links them into one program, with a GL context
 * current on the calling thread. Each failure path deletes the objects made so far, writes the
 * driver's log to `error` and returns 0; on success `error` is left alone.
 */
#include "backends/gl_program.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace racer {
namespace {

GLuint CompileStage(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    // A longer log is cut to fit, ending in a zero byte.
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

unsigned BuildGlProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  // A shader still attached lives on with its compiled form; the linked
  // program needs neither.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    // The failed program still holds its log, so it is deleted only after the log is read.
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace racer
