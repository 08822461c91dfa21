// The Zorvi extension's client: starts zorvi-language-server over standard input and output for
// every .zv document, so its errors, outline, folding and hovers show in the editor. The .vsix
// carries it bundled with vscode-languageclient (build_vsix.js).
'use strict';

const os = require('node:os');
const path = require('node:path');
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');

let client;

// A leading `~` stands for the home directory, as in a shell; VS Code passes the path as it is.
function expandHome(file) {
  if (file === '~') return os.homedir();
  if (file.startsWith('~/')) return path.join(os.homedir(), file.slice(2));
  return file;
}

function serverPath() {
  const configured = vscode.workspace.getConfiguration('zorvi').get('server.path');
  return expandHome(configured || 'zorvi-language-server');
}

async function start() {
  const command = serverPath();
  const server = { command, transport: TransportKind.stdio };
  client = new LanguageClient(
    'zorvi',
    'Zorvi',
    { run: server, debug: server },
    { documentSelector: [{ language: 'zorvi' }] },
  );
  try {
    await client.start();
  } catch (error) {
    client = undefined;
    vscode.window.showErrorMessage(
      `Zorvi: cannot start "${command}" (${error.message}). Set zorvi.server.path to the ` +
        'zorvi-language-server program.',
    );
  }
}

async function stop() {
  if (!client) return;
  const running = client;
  client = undefined;
  await running.stop();
}

async function activate(context) {
  context.subscriptions.push(
    vscode.workspace.onDidChangeConfiguration(async (event) => {
      if (event.affectsConfiguration('zorvi.server.path')) {
        await stop();
        await start();
      }
    }),
  );
  await start();
}

function deactivate() {
  return stop();
}

// serverPath is exported for the package's test.
module.exports = { activate, deactivate, serverPath };
